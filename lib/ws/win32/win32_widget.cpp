#include "ws/win32/win32_widget.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/exceptions.h"
#include "runtime/wide_string.h"
#include "ws/win32/system_error.h"
#include "ws/win32/win32_widget_set.h"

namespace cl::win32 {

namespace {

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;

// Inside the group box's frame: its lines take two pixels on each side, and
// the caption takes the top.
constexpr int GroupFrame = 2;
// Space around a push button's caption, and between a check mark and its text.
constexpr int ButtonPaddingX = 16, ButtonPaddingY = 10;
constexpr int CheckGap = 4;

DWORD ControlStyle(const WidgetSpec& spec) {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    if (spec.TabStop) style |= WS_TABSTOP;
    switch (spec.Kind) {
        case WidgetKind::PushButton:
            return style | BS_PUSHBUTTON;
        // The group box parents its radio buttons, so it must not paint over them.
        case WidgetKind::GroupBox:
            return style | BS_GROUPBOX | WS_CLIPCHILDREN;
        // Not an automatic radio button: the library owns the selection.
        case WidgetKind::RadioButton:
            return style | BS_RADIOBUTTON;
        case WidgetKind::Form:
            break;
    }
    return style;
}

RECT FrameFor(Rect bounds) {
    RECT frame{0, 0, bounds.Width, bounds.Height};
    AdjustWindowRectEx(&frame, FormStyle, FALSE, FormExStyle);
    return {bounds.Left, bounds.Top, bounds.Left + (frame.right - frame.left),
            bounds.Top + (frame.bottom - frame.top)};
}

}  // namespace

Win32Widget::Win32Widget(Win32WidgetSet& widgetSet, const WidgetSpec& spec)
    : widgetSet_(widgetSet), kind_(spec.Kind) {
    const std::wstring text = Widen(spec.Text);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (kind_ == WidgetKind::Form) {
        const RECT frame = FrameFor(spec.Bounds);
        // The window procedure takes its widget from the creation parameter.
        window_ = CreateWindowExW(FormExStyle, Win32WidgetSet::FormClassName, text.c_str(), FormStyle,
                                  frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, instance, this);
    } else {
        auto* parent = static_cast<Win32Widget*>(spec.Parent);
        if (!parent || !parent->window_) throw EInvalidOperation("a control needs a parent window");
        const Rect& b = spec.Bounds;
        window_ = CreateWindowExW(0, WC_BUTTONW, text.c_str(), ControlStyle(spec), b.Left, b.Top, b.Width,
                                  b.Height, parent->window_, nullptr, instance, nullptr);
        if (window_) {
            // Our procedure goes in front of the button class's, finding its widget in the
            // window's user data: a subclass through SetWindowSubclass would look up a
            // window property on every message, which costs a server call under Wine.
            SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            buttonProc_ = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));
            SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(widgetSet_.MessageFont()), FALSE);
        }
    }
    if (!window_) RaiseLastError("cannot create a native window");
    widgetSet_.Register(window_, *this);
    if (!spec.Enabled) EnableWindow(window_, FALSE);
    listener_ = spec.Listener;
}

Win32Widget::~Win32Widget() {
    // The control that owns us is going away: tell it nothing more.
    listener_ = nullptr;
    // The window is gone already if its parent was destroyed first.
    if (window_) DestroyWindow(window_);
    if (window_) Detach();
}

void Win32Widget::Detach() {
    if (kind_ != WidgetKind::Form && buttonProc_)
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buttonProc_));
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    widgetSet_.Unregister(window_);
    window_ = nullptr;
}

void Win32Widget::SetBounds(Rect bounds) {
    if (!window_) return;
    constexpr UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (kind_ == WidgetKind::Form) {
        const RECT frame = FrameFor(bounds);
        SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left,
                     frame.bottom - frame.top, flags);
    } else {
        SetWindowPos(window_, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height, flags);
    }
    widgetSet_.RethrowPendingError();
}

Rect Win32Widget::CurrentBounds() const {
    RECT window{}, client{};
    GetWindowRect(window_, &window);
    GetClientRect(window_, &client);
    if (kind_ == WidgetKind::Form) return {window.left, window.top, client.right, client.bottom};
    POINT topLeft{window.left, window.top};
    ScreenToClient(GetParent(window_), &topLeft);
    return {topLeft.x, topLeft.y, client.right, client.bottom};
}

Rect Win32Widget::ClientRect() const {
    if (!window_) return {};
    RECT client{};
    GetClientRect(window_, &client);
    if (kind_ != WidgetKind::GroupBox) return {0, 0, client.right, client.bottom};
    // The caption's height depends on the font alone, and every paint of a choice asks for it.
    if (captionHeight_ < 0) captionHeight_ = TextExtent().Height;
    const int top = captionHeight_;
    return {GroupFrame, top, std::max<int>(0, client.right - 2 * GroupFrame),
            std::max<int>(0, client.bottom - top - GroupFrame)};
}

bool Win32Widget::InsideFrame(HDC dc) const {
    RECT clip{};
    if (GetClipBox(dc, &clip) == ERROR) return false;
    const Rect inside = ClientRect();
    return clip.left >= inside.Left && clip.top >= inside.Top && clip.right <= inside.Left + inside.Width &&
           clip.bottom <= inside.Top + inside.Height;
}

Size Win32Widget::TextExtent() const {
    const int length = GetWindowTextLengthW(window_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(window_, text.data(), length + 1))));
    return widgetSet_.TextExtent(text);
}

Size Win32Widget::PreferredSize() const {
    if (!window_) return {};
    if (kind_ == WidgetKind::Form) {
        RECT client{};
        GetClientRect(window_, &client);
        return {client.right, client.bottom};
    }
    const Size text = TextExtent();
    switch (kind_) {
        case WidgetKind::PushButton:
            return {text.Width + ButtonPaddingX, text.Height + ButtonPaddingY};
        case WidgetKind::RadioButton: {
            const int check = GetSystemMetrics(SM_CXMENUCHECK);
            return {check + CheckGap + text.Width, std::max(check, text.Height) + 2};
        }
        case WidgetKind::GroupBox:
            return {text.Width + 2 * ButtonPaddingX, text.Height + 2 * GroupFrame};
        case WidgetKind::Form:
            break;
    }
    return text;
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
    if (!visible)
        ShowWindow(window_, SW_HIDE);
    else
        // A form comes to the front; a control appears without taking the activation.
        ShowWindow(window_, kind_ == WidgetKind::Form ? SW_SHOW : SW_SHOWNA);
    widgetSet_.RethrowPendingError();
}

void Win32Widget::SetChecked(bool checked) {
    if (!window_ || kind_ != WidgetKind::RadioButton) return;
    SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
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

void Win32Widget::SetIcons(HICON large, HICON small) {
    if (!window_ || kind_ != WidgetKind::Form || !large) return;
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : large));
}

template <class Call>
void Win32Widget::Notify(Call&& call) {
    widgetSet_.Notify(listener_, std::forward<Call>(call));
}

void Win32Widget::ReportBounds() {
    // A minimised form has no meaningful client area; it reports again when restored.
    if (kind_ == WidgetKind::Form && IsIconic(window_)) return;
    const Rect bounds = CurrentBounds();
    Notify([&](WidgetListener& listener) { listener.NativeResized(bounds); });
}

void Win32Widget::ForwardCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED || !lParam) return;
    if (Win32Widget* child = widgetSet_.Find(reinterpret_cast<HWND>(lParam)))
        child->Notify([](WidgetListener& listener) { listener.NativeClicked(); });
}

bool Win32Widget::TrackClick(UINT message, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            pressed_ = true;
            SetCapture(window_);
            return true;
        case WM_LBUTTONUP: {
            const bool wasPressed = pressed_;
            pressed_ = false;
            if (GetCapture() == window_) ReleaseCapture();
            RECT client{};
            GetClientRect(window_, &client);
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

LRESULT CALLBACK Win32Widget::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* widget = static_cast<Win32Widget*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        widget->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(widget));
    }
    auto* widget = reinterpret_cast<Win32Widget*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!widget) return DefWindowProcW(window, message, wParam, lParam);
    return widget->FormMessage(message, wParam, lParam);
}

LRESULT Win32Widget::FormMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;
    if (TrackClick(message, lParam)) return 0;
    switch (message) {
        case WM_CLOSE:
            // The library decides whether and when the form goes away.
            Notify([](WidgetListener& listener) { listener.NativeCloseRequested(); });
            return 0;
        case WM_COMMAND:
            ForwardCommand(wParam, lParam);
            return 0;
        case WM_WINDOWPOSCHANGED: {
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            if ((position->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) ReportBounds();
            break;
        }
        case WM_ACTIVATE:
            // Like a dialog, give the focus back to the control that had it.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && lastFocus_ && IsWindow(lastFocus_) &&
                IsChild(window, lastFocus_) && IsWindowEnabled(lastFocus_) && IsWindowVisible(lastFocus_)) {
                ::SetFocus(lastFocus_);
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

LRESULT CALLBACK Win32Widget::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* widget = reinterpret_cast<Win32Widget*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Detaching puts the button's procedure back, so only a message already on its way finds none.
    if (!widget) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        const WNDPROC buttonProc = widget->buttonProc_;
        widget->Detach();
        return CallWindowProcW(buttonProc, window, message, wParam, lParam);
    }
    return widget->ControlMessage(message, wParam, lParam);
}

LRESULT Win32Widget::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Listeners may destroy this widget, so nothing below touches it after one has run.
    HWND window = window_;
    const WNDPROC buttonProc = buttonProc_;
    if (kind_ == WidgetKind::GroupBox) {
        // The button class lets the mouse through a group box to the window
        // below; ours takes clicks on its frame itself, as the form does.
        if (message == WM_NCHITTEST) return HTCLIENT;
        if (TrackClick(message, lParam)) return 0;
    }
    switch (message) {
        case WM_COMMAND:
            // Radio buttons are children of the group box, which passes their clicks on.
            ForwardCommand(wParam, lParam);
            return 0;
        case WM_ERASEBKGND:
            // The button class leaves a group box's inside unpainted, and the form
            // does not paint under its children.
            if (kind_ == WidgetKind::GroupBox) {
                RECT area{};
                GetClientRect(window, &area);
                FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
                return 1;
            }
            break;
        case WM_PRINTCLIENT:
            // A themed choice has its parent draw what lies behind it on every paint.
            // Inside the frame that is only the background the erase above fills;
            // the whole group box, frame and caption, need not be drawn for it.
            if (kind_ == WidgetKind::GroupBox && InsideFrame(reinterpret_cast<HDC>(wParam))) return 0;
            break;
        case WM_SETFOCUS: {
            const LRESULT result = CallWindowProcW(buttonProc, window, message, wParam, lParam);
            if (Win32Widget* form = widgetSet_.Find(GetAncestor(window, GA_ROOT))) form->lastFocus_ = window;
            Notify([](WidgetListener& listener) { listener.NativeFocusChanged(true); });
            return result;
        }
        case WM_KILLFOCUS: {
            const LRESULT result = CallWindowProcW(buttonProc, window, message, wParam, lParam);
            Notify([](WidgetListener& listener) { listener.NativeFocusChanged(false); });
            return result;
        }
        case WM_KEYDOWN: {
            // The button control clicks on Space by itself; Enter on a focused push button
            // clicks it too, as Windows users expect.
            constexpr LPARAM repeated = 1 << 30;
            if (wParam == VK_RETURN && kind_ == WidgetKind::PushButton && !(lParam & repeated)) {
                Notify([](WidgetListener& listener) { listener.NativeClicked(); });
                return 0;
            }
            break;
        }
        case WM_WINDOWPOSCHANGED: {
            const LRESULT result = CallWindowProcW(buttonProc, window, message, wParam, lParam);
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            if ((position->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) ReportBounds();
            return result;
        }
        default:
            break;
    }
    return CallWindowProcW(buttonProc, window, message, wParam, lParam);
}

}  // namespace cl::win32
