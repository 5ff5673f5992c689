/*
 * Measures and sets buttons that show a check mark before their text; without a window, both
 * methods do nothing.
 */
#include "ws/win32/win32_marked_button.h"

#include <algorithm>

namespace cl::win32 {

Size Win32MarkedButton::PreferredSize() const {
    if (!window_) return {};
    // Between the check mark and the text.
    constexpr int checkGap = 4;
    const Size text = TextExtent();
    const int check = GetSystemMetrics(SM_CXMENUCHECK);
    // A 15-pixel mark beside 60 x 13 text gives 79 x 17.
    return {check + checkGap + text.Width, std::max(check, text.Height) + 2};
}

void Win32MarkedButton::SetChecked(bool checked) {
    if (!window_) return;
    SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace cl::win32
