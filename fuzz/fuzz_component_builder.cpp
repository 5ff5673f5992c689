// Any stream, as the program's stored description, builds the program's own
// window the way start-up does: CreateForm on TForm1 with the real class
// registry and the headless widget set, so binding by name, the type checks,
// ItemIndex and Loaded all run. Either the window is built and shows, or one
// of the library's errors is raised and nothing is left of the window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/exceptions.h"
#include "forms/application.h"
#include "forms/forms_module.h"
#include "unit1.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace {

// The forms module's start-up registers the classes a description may name.
cl::HeadlessWidgetSet& StartedWidgetSet() {
    static cl::HeadlessWidgetSet& widgets = []() -> cl::HeadlessWidgetSet& {
        cl::FormsModule.Start();
        auto set = std::make_unique<cl::HeadlessWidgetSet>();
        auto& created = *set;
        cl::SetWidgetSet(std::move(set));
        cl::RequireDerivedFormResource = true;
        return created;
    }();
    return widgets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& widgets = StartedWidgetSet();
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    widgets.DataResources["TFORM1"].assign(bytes, bytes + size);
    // An application of its own per input: it owns and frees the window.
    cl::TApplication application;
    application.Initialize();
    try {
        application.CreateForm(Form1);
    } catch (const cl::Exception&) {
        if (Form1 != nullptr || !widgets.TopLevel().empty()) std::abort();
        return 0;
    }
    if (application.MainForm() != Form1) std::abort();
    Form1->Show();
    Form1 = nullptr;
    return 0;
}
