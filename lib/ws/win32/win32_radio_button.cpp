#include "ws/win32/win32_radio_button.h"

#include <algorithm>

namespace cl::win32 {

namespace {

// Between the check mark and the text.
constexpr int CheckGap = 4;

}  // namespace

// Not an automatic radio button: the library owns the selection.
Win32RadioButton::Win32RadioButton(Win32WidgetSet& widgetSet, const WidgetSpec& spec)
    : Win32Control(widgetSet, spec, WC_BUTTONW, BS_RADIOBUTTON) {}

Size Win32RadioButton::PreferredSize() const {
    if (!window_) return {};
    const Size text = TextExtent();
    const int check = GetSystemMetrics(SM_CXMENUCHECK);
    return {check + CheckGap + text.Width, std::max(check, text.Height) + 2};
}

void Win32RadioButton::SetChecked(bool checked) {
    if (!window_) return;
    SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace cl::win32
