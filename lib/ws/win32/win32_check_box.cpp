#include "ws/win32/win32_check_box.h"

namespace cl::win32 {

// Not an automatic check box: the control owns the state. The button class
// reports a click on the mark or the text, and Space, as BN_CLICKED.
Win32CheckBox::Win32CheckBox(Win32WidgetSet& widgetSet, const WidgetSpec& spec)
    : Win32Control(widgetSet, spec, WC_BUTTONW, BS_CHECKBOX) {}

Size Win32CheckBox::PreferredSize() const {
    if (!window_) return {};
    return ExtentBesideCheckMark();
}

void Win32CheckBox::SetChecked(bool checked) {
    if (!window_) return;
    SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace cl::win32
