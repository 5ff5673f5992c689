#include "ws/win32/win32_label.h"

namespace cl::win32 {

// The text as it stands: an ampersand is shown, not taken for a mnemonic.
Win32Label::Win32Label(Win32WidgetSet& widgetSet, const WidgetSpec& spec)
    : Win32Control(widgetSet, spec, WC_STATICW, SS_LEFT | SS_NOPREFIX) {}

Size Win32Label::PreferredSize() const {
    if (!window_) return {};
    return TextExtent();
}

void Win32Label::SetTextAlignment(TextAlignment alignment) {
    if (!window_) return;
    DWORD type = SS_LEFT;
    if (alignment == TextAlignment::Right) type = SS_RIGHT;
    if (alignment == TextAlignment::Center) type = SS_CENTER;
    // The static control reads its style when it paints.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    SetWindowLongPtrW(window_, GWL_STYLE, static_cast<LONG_PTR>((style & ~DWORD(SS_TYPEMASK)) | type));
    InvalidateRect(window_, nullptr, TRUE);
}

}  // namespace cl::win32
