#include "ws/win32/win32_push_button.h"

namespace cl::win32 {

namespace {

// Space around the caption.
constexpr int PaddingX = 16, PaddingY = 10;

}  // namespace

Win32PushButton::Win32PushButton(Win32WidgetSet& widgetSet, const WidgetSpec& spec)
    : Win32Control(widgetSet, spec, WC_BUTTONW, BS_PUSHBUTTON) {}

Size Win32PushButton::PreferredSize() const {
    if (!window_) return {};
    const Size text = TextExtent();
    return {text.Width + PaddingX, text.Height + PaddingY};
}

std::optional<LRESULT> Win32PushButton::OwnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The button control clicks on Space by itself; Enter on a focused push button
    // clicks it too, as Windows users expect.
    constexpr LPARAM repeated = 1 << 30;
    if (message != WM_KEYDOWN || wParam != VK_RETURN || (lParam & repeated)) return std::nullopt;
    Notify([](WidgetListener& listener) { listener.NativeClicked(); });
    return 0;
}

}  // namespace cl::win32
