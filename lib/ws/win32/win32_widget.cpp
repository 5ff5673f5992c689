/*
 * Carries out what the native widgets share: the link between a window and its widget, the plain
 * setters, and the reporting of bounds and clicks. A derived constructor makes the window and then
 * calls Created; its destructor calls Destroy, which leads to Detach. Once window_ is null the
 * setters do nothing. Otherwise they finish by asking the widget set for a pending error, because
 * Windows can run window procedures, and so listeners, inside the call.
 */
#include "ws/win32/win32_widget.h"

#include <windowsx.h>

#include "runtime/wide_string.h"
#include "ws/win32/win32_system_error.h"

namespace cl::win32 {

// After a failed creation no other system call may come before this, as the error text is taken
// from the thread's last error. The listener is set last, after the messages that creation and
// disabling send.
void Win32Widget::Created(const WidgetSpec& spec) {
    if (!window_) RaiseLastError("cannot create a native window");
    widgetSet_.Register(window_, *this);
    if (!spec.Enabled) EnableWindow(window_, FALSE);
    listener_ = spec.Listener;
}

void Win32Widget::Destroy() {
    // The control that owns us is going away: tell it nothing more.
    listener_ = nullptr;
    // The window is gone already if its parent was destroyed first.
    if (window_) DestroyWindow(window_);
    // WM_NCDESTROY normally detaches the widget during DestroyWindow; this covers a window that is
    // still attached afterwards.
    if (window_) Detach();
}

void Win32Widget::Detach() {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    widgetSet_.Unregister(window_);
    window_ = nullptr;
}

void Win32Widget::SetBounds(Rect bounds) {
    if (!window_) return;
    SetWindowPos(window_, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    widgetSet_.RethrowPendingError();
}

Rect Win32Widget::ClientRect() const {
    if (!window_) return {};
    RECT client{};
    GetClientRect(window_, &client);
    return {0, 0, client.right, client.bottom};
}

void Win32Widget::SetText(std::string_view text) {
    if (!window_) return;
    SetWindowTextW(window_, Widen(text).c_str());
    widgetSet_.RethrowPendingError();
}

void Win32Widget::SetEnabled(bool enabled) {
    if (!window_) return;
    EnableWindow(window_, enabled ? TRUE : FALSE);
    widgetSet_.RethrowPendingError();
}

void Win32Widget::SetVisible(bool visible) {
    if (!window_) return;
    ShowWindow(window_, visible ? ShowCommand() : SW_HIDE);
    widgetSet_.RethrowPendingError();
}

void Win32Widget::SetFocus() {
    if (!window_) return;
    ::SetFocus(window_);
    widgetSet_.RethrowPendingError();
}

void Win32Widget::PlaceAfter(NativeWidget* previous) {
    if (!window_) return;
    auto* after = static_cast<Win32Widget*>(previous);
    HWND insertAfter = after && after->window_ ? after->window_ : nullptr;
    // Windows are mostly made in keyboard order: moving one to where it is
    // would still cost a round of window messages.
    if (GetWindow(window_, GW_HWNDPREV) == insertAfter) return;
    SetWindowPos(window_, insertAfter ? insertAfter : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    widgetSet_.RethrowPendingError();
}

void Win32Widget::ReportBounds(Rect bounds) {
    Notify([&](WidgetListener& listener) { listener.NativeResized(bounds); });
}

// Windows sends a control's notification to its parent; this hands it back to the widget of the
// control that sent it, or answers none when no such widget is found.
std::optional<LRESULT> Win32Widget::ReflectNotification(UINT message, WPARAM wParam, LPARAM lParam) {
    // A WM_COMMAND without a window is a menu's or an accelerator's.
    HWND from = nullptr;
    if (message == WM_COMMAND) from = reinterpret_cast<HWND>(lParam);
    if (message == WM_NOTIFY && lParam) from = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    Win32Widget* child = from ? widgetSet_.Find(from) : nullptr;
    if (!child) return std::nullopt;
    return child->Notified(message, wParam, lParam);
}

bool Win32Widget::TrackClick(UINT message, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            pressed_ = true;
            SetCapture(window_);
            return true;
        case WM_LBUTTONUP: {
            // Read before ReleaseCapture, whose WM_CAPTURECHANGED clears the press too.
            const bool wasPressed = pressed_;
            pressed_ = false;
            if (GetCapture() == window_) ReleaseCapture();
            RECT client{};
            GetClientRect(window_, &client);
            // Signed, because a captured mouse can be left of or above the window. The right and
            // bottom edges count as outside: in a client area 100 wide, x = 99 clicks and x = 100
            // does not.
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (wasPressed && PtInRect(&client, at))
                Notify([](WidgetListener& listener) { listener.NativeClicked(); });
            return true;
        }
        case WM_CAPTURECHANGED:
            pressed_ = false;
            return false;
        default:
            return false;
    }
}

}  // namespace cl::win32
