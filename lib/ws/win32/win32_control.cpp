#include "ws/win32/win32_control.h"

#include <algorithm>
#include <string>

#include "core/exceptions.h"
#include "runtime/wide_string.h"

namespace cl::win32 {

Win32Control::Win32Control(Win32WidgetSet& widgetSet, const WidgetSpec& spec, const wchar_t* windowClass,
                           DWORD style)
    : Win32Widget(widgetSet) {
    auto* parent = static_cast<Win32Widget*>(spec.Parent);
    if (!parent || !parent->Handle()) throw EInvalidOperation("a control needs a parent window");
    if (spec.TabStop) style |= WS_TABSTOP;
    const std::wstring text = Widen(spec.Text);
    const Rect& b = spec.Bounds;
    window_ =
        CreateWindowExW(0, windowClass, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, b.Left, b.Top,
                        b.Width, b.Height, parent->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window_) {
        // Our procedure goes in front of the class's, finding its widget in the
        // window's user data: a subclass through SetWindowSubclass would look up a
        // window property on every message, which costs a server call under Wine.
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        classProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
        SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(widgetSet_.MessageFont()), FALSE);
    }
    Created(spec);
}

// Destroyed here, not by a kind's destructor: only what every control does
// is left to hear the messages of the end.
Win32Control::~Win32Control() { Destroy(); }

void Win32Control::Detach() {
    if (classProc_) SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc_));
    Win32Widget::Detach();
}

Size Win32Control::TextExtent() const {
    const int length = GetWindowTextLengthW(window_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(window_, text.data(), length + 1))));
    return widgetSet_.TextExtent(text);
}

std::optional<LRESULT> Win32Control::ReportButtonClick(UINT message, WPARAM wParam) {
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return std::nullopt;
    Notify([](WidgetListener& listener) { listener.NativeClicked(); });
    return 0;
}

Rect Win32Control::CurrentBounds() const {
    RECT window{}, client{};
    GetWindowRect(window_, &window);
    GetClientRect(window_, &client);
    POINT topLeft{window.left, window.top};
    ScreenToClient(GetParent(window_), &topLeft);
    return {topLeft.x, topLeft.y, client.right, client.bottom};
}

LRESULT CALLBACK Win32Control::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<Win32Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Detaching puts the class's procedure back, so only a message already on its way finds none.
    if (!control) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        const WNDPROC classProc = control->classProc_;
        control->Detach();
        return CallWindowProcW(classProc, window, message, wParam, lParam);
    }
    return control->Message(message, wParam, lParam);
}

LRESULT Win32Control::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    // Listeners may destroy this widget, so nothing below touches it after one has run.
    HWND window = window_;
    const WNDPROC classProc = classProc_;
    if (const std::optional<LRESULT> result = OwnMessage(message, wParam, lParam)) return *result;
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
            // A group box parents its choices, whose notifications come here.
            if (const std::optional<LRESULT> result = ReflectNotification(message, wParam, lParam))
                return *result;
            if (message == WM_COMMAND) return 0;
            break;
        case WM_SETFOCUS: {
            const LRESULT result = CallWindowProcW(classProc, window, message, wParam, lParam);
            if (Win32Widget* root = widgetSet_.Find(GetAncestor(window, GA_ROOT)))
                root->DescendantFocused(window);
            Notify([](WidgetListener& listener) { listener.NativeFocusChanged(true); });
            return result;
        }
        case WM_KILLFOCUS: {
            const LRESULT result = CallWindowProcW(classProc, window, message, wParam, lParam);
            Notify([](WidgetListener& listener) { listener.NativeFocusChanged(false); });
            return result;
        }
        case WM_WINDOWPOSCHANGED: {
            const LRESULT result = CallWindowProcW(classProc, window, message, wParam, lParam);
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            if ((position->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
                ReportBounds(CurrentBounds());
            return result;
        }
        default:
            break;
    }
    return CallWindowProcW(classProc, window, message, wParam, lParam);
}

}  // namespace cl::win32
