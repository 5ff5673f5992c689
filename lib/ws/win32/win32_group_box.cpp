#include "ws/win32/win32_group_box.h"

#include <algorithm>

namespace cl::win32 {

namespace {

// The frame's lines take two pixels on each side, and the caption the top.
constexpr int Frame = 2;
// Space beside the caption.
constexpr int PaddingX = 16;

}  // namespace

// It parents its radio buttons, so it must not paint over them.
Win32GroupBox::Win32GroupBox(Win32WidgetSet& widgetSet, const WidgetSpec& spec)
    : Win32Control(widgetSet, spec, WC_BUTTONW, BS_GROUPBOX | WS_CLIPCHILDREN) {}

Rect Win32GroupBox::ClientRect() const {
    if (!window_) return {};
    RECT client{};
    GetClientRect(window_, &client);
    // The caption's height depends on the font alone, and every paint of a choice asks for it.
    if (captionHeight_ < 0) captionHeight_ = TextExtent().Height;
    const int top = captionHeight_;
    return {Frame, top, std::max<int>(0, client.right - 2 * Frame),
            std::max<int>(0, client.bottom - top - Frame)};
}

Size Win32GroupBox::PreferredSize() const {
    if (!window_) return {};
    const Size text = TextExtent();
    return {text.Width + 2 * PaddingX, text.Height + 2 * Frame};
}

bool Win32GroupBox::InsideFrame(HDC dc) const {
    RECT clip{};
    if (GetClipBox(dc, &clip) == ERROR) return false;
    const Rect inside = ClientRect();
    return clip.left >= inside.Left && clip.top >= inside.Top && clip.right <= inside.Left + inside.Width &&
           clip.bottom <= inside.Top + inside.Height;
}

std::optional<LRESULT> Win32GroupBox::OwnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The button class lets the mouse through a group box to the window
    // below; ours takes clicks on its frame itself, as the form does.
    if (message == WM_NCHITTEST) return HTCLIENT;
    if (TrackClick(message, lParam)) return 0;
    switch (message) {
        case WM_ERASEBKGND: {
            // The button class leaves a group box's inside unpainted, and the form
            // does not paint under its children.
            RECT area{};
            GetClientRect(window_, &area);
            FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_PRINTCLIENT:
            // A themed choice has its parent draw what lies behind it on every paint.
            // Inside the frame that is only the background the erase above fills;
            // the whole group box, frame and caption, need not be drawn for it.
            if (InsideFrame(reinterpret_cast<HDC>(wParam))) return 0;
            break;
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace cl::win32
