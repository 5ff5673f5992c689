// Any stream, as the program's stored description, builds the program's own
// window the way start-up does: CreateForm on TForm1 with the real class
// registry and the headless widget set, so binding by name, the type checks,
// ItemIndex and Loaded all run. Either the window is built and shows, or one
// of the library's errors is raised and nothing is left of the window. A
// window that is built is then used a little, as a user would, so that what
// the description set up (selection, tab order, enabled state) is acted on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/exceptions.h"
#include "forms/application.h"
#include "forms/forms_module.h"
#include "testing/test_process_services.h"
#include "unit1.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace {

// The forms module's start-up registers the classes a description may name.
cl::headless::HeadlessWidgetSet& StartedWidgetSet() {
    static cl::headless::HeadlessWidgetSet& widgets = []() -> cl::headless::HeadlessWidgetSet& {
        cl::RegisterLibraryClasses(cl::RegisteredClasses());
        cl::FormsModule.Start();
        auto set = std::make_unique<cl::headless::HeadlessWidgetSet>();
        auto& created = *set;
        cl::SetWidgetSet(std::move(set));
        cl::RequireDerivedFormResource = true;
        return created;
    }();
    return widgets;
}

// Where the input stands in for the executable's description.
cl::TestProcessServices services;

void Collect(cl::headless::HeadlessWidget& widget, std::vector<cl::headless::HeadlessWidget*>& out) {
    out.push_back(&widget);
    for (cl::headless::HeadlessWidget* child : widget.Children())
        Collect(*child, out);
}

// Every widget clicked once, then Tab and the arrows from wherever the focus is.
void UseWindow(cl::headless::HeadlessWidgetSet& widgets) {
    std::vector<cl::headless::HeadlessWidget*> all;
    for (cl::headless::HeadlessWidget* window : widgets.TopLevel())
        Collect(*window, all);
    for (cl::headless::HeadlessWidget* widget : all)
        widget->Click();
    using enum cl::NavigationKey;
    for (cl::NavigationKey key : {Tab, Tab, Down, Right, Up, Left, BackTab})
        if (cl::headless::HeadlessWidget* focused = widgets.FocusedWidget()) focused->PressKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& widgets = StartedWidgetSet();
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    services.DataResources["TFORM1"].assign(bytes, bytes + size);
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
    try {
        Form1->Show();
        // The program's handlers switch the group; without it they have nothing to act on.
        if (Form1->Radiogroup1) UseWindow(widgets);
    } catch (const cl::Exception&) {
        // In the program an error while it runs goes to the error box, and OK goes on.
    }
    Form1 = nullptr;
    return 0;
}
