#include "ws/win32/win32_radio_button.h"

namespace cl::win32 {

// Not an automatic radio button: the library owns the selection.
Win32RadioButton::Win32RadioButton(Win32WidgetSet& widgetSet, const WidgetSpec& spec)
    : Win32Control(widgetSet, spec, WC_BUTTONW, BS_RADIOBUTTON) {}

Size Win32RadioButton::PreferredSize() const {
    if (!window_) return {};
    return ExtentBesideCheckMark();
}

void Win32RadioButton::SetChecked(bool checked) {
    if (!window_) return;
    SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace cl::win32
