/*
 * Makes and runs a top-level window with a procedure of its own. Creation passes the widget to
 * WindowProc, which keeps it in the window's user data and hands later messages to Message; there
 * clicks, close requests, moves and children's notifications become calls on the listener or on a
 * child's widget. Bounds pair the frame's screen position with the client area's size, both when
 * set and when reported. WM_NCDESTROY ends the tie between window and widget.
 */
#include "ws/win32/win32_form.h"

#include <string>

#include "runtime/wide_string.h"

namespace cl::win32 {

namespace {

// FrameFor must measure with the same styles the window is created with, or the client area comes
// out the wrong size.
constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;

// Only the size grows by the frame; the position stays that of the outer corner. With borders of 8
// at the sides and bottom and 31 at the top, a 300 by 200 client at (50, 40) is adjusted to (-8,
// -31, 308, 208), which gives a 316 by 239 window at (50, 40).
RECT FrameFor(Rect bounds) {
    RECT frame{0, 0, bounds.Width, bounds.Height};
    AdjustWindowRectEx(&frame, FormStyle, FALSE, FormExStyle);
    return {bounds.Left, bounds.Top, bounds.Left + (frame.right - frame.left),
            bounds.Top + (frame.bottom - frame.top)};
}

}  // namespace

Win32Form::Win32Form(Win32WidgetSet& widgetSet, const WidgetSpec& spec) : Win32Widget(widgetSet) {
    widgetSet_.PrepareFormClass();
    const std::wstring text = Widen(spec.Text);
    const RECT frame = FrameFor(spec.Bounds);
    // The window procedure takes its widget from the creation parameter.
    window_ = CreateWindowExW(FormExStyle, Win32WidgetSet::FormClassName, text.c_str(), FormStyle, frame.left,
                              frame.top, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    Created(spec);
}

// Destroyed while this is still a Win32Form, since the messages of the end go through WindowProc
// to Message.
Win32Form::~Win32Form() { Destroy(); }

void Win32Form::SetBounds(Rect bounds) {
    if (!window_) return;
    const RECT frame = FrameFor(bounds);
    SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    widgetSet_.RethrowPendingError();
}

Size Win32Form::PreferredSize() const {
    if (!window_) return {};
    RECT client{};
    GetClientRect(window_, &client);
    return {client.right, client.bottom};
}

Rect Win32Form::CurrentBounds() const {
    RECT window{}, client{};
    GetWindowRect(window_, &window);
    GetClientRect(window_, &client);
    return {window.left, window.top, client.right, client.bottom};
}

void Win32Form::SetIcons(HICON large, HICON small) {
    if (!window_ || !large) return;
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : large));
}

LRESULT CALLBACK Win32Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    // Messages before WM_NCCREATE, such as WM_GETMINMAXINFO, and those after Detach find no form
    // here.
    auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    return form->Message(message, wParam, lParam);
}

LRESULT Win32Form::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    // Kept apart from window_, which Detach clears before the default procedure has run.
    HWND window = window_;
    if (TrackClick(message, lParam)) return 0;
    switch (message) {
        case WM_CLOSE:
            // The library decides whether and when the form goes away.
            Notify([](WidgetListener& listener) { listener.NativeCloseRequested(); });
            return 0;
        case WM_COMMAND:
        case WM_NOTIFY:
            if (const std::optional<LRESULT> result = ReflectNotification(message, wParam, lParam))
                return *result;
            if (message == WM_COMMAND) return 0;
            break;
        case WM_WINDOWPOSCHANGED: {
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            // A minimised form has no meaningful client area; it reports again when restored.
            if ((position->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) &&
                !IsIconic(window))
                ReportBounds(CurrentBounds());
            break;
        }
        case WM_ACTIVATE:
            // Like a dialog, give the focus back to the control that had it.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && lastFocus_ && IsWindow(lastFocus_) &&
                IsChild(window, lastFocus_) && IsWindowEnabled(lastFocus_) && IsWindowVisible(lastFocus_)) {
                ::SetFocus(lastFocus_);
                // The default handling would move the focus to the form itself.
                return 0;
            }
            break;
        case WM_NCDESTROY:
            Detach();
            return DefWindowProcW(window, message, wParam, lParam);
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace cl::win32
