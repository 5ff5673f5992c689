// A program whose start-up fails in the Win32 widget set: its form's native
// window is gone, behind the widget set's back, when a button is made in it,
// so the system refuses the button's window.

#include <windows.h>

#include "forms/application.h"
#include "forms/forms_module.h"
#include "ws/interfaces.h"
#include "ws/widget_kinds.h"
#include "ws/widget_set_global.h"
#include "ws/win32/win32_widget.h"

static void Main() {
    cl::Application->Initialize();
    cl::WidgetSet& widgets = cl::CurrentWidgetSet();
    cl::WidgetSpec spec;
    spec.Kind = cl::kinds::Form;
    spec.Bounds = {100, 100, 320, 240};
    const auto form = widgets.CreateWidget(spec);
    const HWND window = static_cast<cl::win32::Win32Widget&>(*form).Handle();
    // Unhooked first, so that the widget does not hear of its window's end
    // and keeps a handle to no window.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    spec.Kind = cl::kinds::PushButton;
    spec.Parent = form.get();
    spec.Bounds = {10, 10, 100, 25};
    widgets.CreateWidget(spec);
}

int main() { return cl::RunProgram({&cl::Interfaces, &cl::FormsModule}, Main); }
