#pragma once

// The scale benchmark's program: a form of thousands of controls read from
// its compiled description, bound to its generated class, as any program
// reads its form. Each size is an executable of its own, whose main names
// its class:
//
//   form-scale-SET-N                 shows the form until it is closed
//   form-scale-SET-N --phases FILE   times in-process, once each, decoding
//                                    the stream alone, building the form
//                                    from it and showing it, writes the
//                                    nanoseconds to FILE and ends
//
// Run under callgrind, the phases are counted apart too: each one's counts
// are dumped under its name.

#include <cstdio>
#include <string_view>

#include "forms/application.h"
#include "forms/forms_module.h"
#include "runtime/module.h"
#include "runtime/process_services.h"
#include "scale_layout.h"
#include "streaming/binary_format.h"
#include "streaming/form_tree.h"
#include "ws/interfaces.h"
#include "ws/widget_set_global.h"

namespace scale {

inline const cl::Module FormScaleUnit{"FormScale", {&cl::FormsModule}};

// Takes what a stream says and keeps none of it: decoding alone.
class DiscardingReceiver final : public cl::FormReceiver {
public:
    void BeginObject(std::string_view, std::string_view, cl::FormPosition) override { ++Objects; }
    cl::FormValue& BeginProperty(std::string_view, cl::FormPosition) override { return value_; }
    void EndProperty() override {}
    void EndObject() override {}
    int Objects = 0;

private:
    cl::FormValue value_;
};

template <class Form>
int RunScaleProgram(int argc, char** argv) {
    const char* phasesPath = argc == 3 && std::string_view(argv[1]) == "--phases" ? argv[2] : nullptr;
    auto body = [phasesPath] {
        cl::RequireDerivedFormResource = true;
        cl::Application->Initialize();
        Form* form = nullptr;
        if (!phasesPath) {
            cl::Application->CreateForm(form);
            cl::Application->Run();
            return;
        }
        const double decode = TimedPhase("decode", [] {
            const auto stream = cl::CurrentProcessServices().FindDataResource(
                cl::FormResourceName(Form::StaticClass().Name()));
            DiscardingReceiver receiver;
            if (stream) cl::ReadFormStream(*stream, receiver);
        });
        const double build = TimedPhase("build", [&] { cl::Application->CreateForm(form); });
        const double show = TimedPhase("show", [&] {
            form->Show();
            cl::CurrentWidgetSet().ProcessMessages();
        });
        WritePhases(phasesPath, decode, build, show);
    };
    return cl::RunProgram({&cl::Interfaces, &FormScaleUnit}, body);
}

}  // namespace scale
