// The contract's driver for the Win32 widget set: clicks are real mouse
// input, keys and close requests the messages the system would post.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "../ws/widget_set_driver.h"
#include "desktop.h"
#include "runtime/wide_string.h"
#include "ws/win32/win32_widget.h"
#include "ws/win32/win32_widget_set.h"

namespace contract {
namespace {

// The cast is unchecked: the widget must be a Win32Widget, as the Win32 widget set makes them.
HWND Of(const cl::NativeWidget& widget) {
    return static_cast<const cl::win32::Win32Widget&>(widget).Handle();
}

// Tab and BackTab share one virtual key, since Windows tells them apart by Shift alone; PressKey
// supplies that. The 0 at the end is reached only by a value outside the cases.
WPARAM VirtualKey(cl::NavigationKey key) {
    switch (key) {
        case cl::NavigationKey::Tab:
        case cl::NavigationKey::BackTab:
            return VK_TAB;
        case cl::NavigationKey::Left:
            return VK_LEFT;
        case cl::NavigationKey::Right:
            return VK_RIGHT;
        case cl::NavigationKey::Up:
            return VK_UP;
        case cl::NavigationKey::Down:
            return VK_DOWN;
    }
    return 0;
}

// A type that is not in the table is told by its number, so BS_USERBUTTON gives "type 8".
std::string ButtonTypeName(LONG type) {
    constexpr std::pair<LONG, const char*> names[] = {
        {BS_PUSHBUTTON, "BS_PUSHBUTTON"},   {BS_DEFPUSHBUTTON, "BS_DEFPUSHBUTTON"},
        {BS_CHECKBOX, "BS_CHECKBOX"},       {BS_AUTOCHECKBOX, "BS_AUTOCHECKBOX"},
        {BS_RADIOBUTTON, "BS_RADIOBUTTON"}, {BS_AUTORADIOBUTTON, "BS_AUTORADIOBUTTON"},
        {BS_3STATE, "BS_3STATE"},           {BS_AUTO3STATE, "BS_AUTO3STATE"},
        {BS_GROUPBOX, "BS_GROUPBOX"},       {BS_OWNERDRAW, "BS_OWNERDRAW"},
    };
    for (const auto& [value, name] : names)
        if (value == type) return name;
    return "type " + std::to_string(type);
}

// Apart from the error box's helper thread, the methods run on the thread that owns the windows.
// Keys and close requests are posted, so they take effect only when that thread next processes
// messages; a test has to pump before it looks at the result.
class Win32Driver final : public WidgetSetDriver {
public:
    // Destroying a std::thread that is still joinable ends the process. Joining here, before the
    // members go, also keeps user_ alive for as long as the thread writes to it.
    ~Win32Driver() override {
        if (user_.Thread.joinable()) user_.Thread.join();
    }

    cl::WidgetSet& Widgets() override { return widgets_; }
    std::string Name() const override { return "Win32"; }
    cl::WidgetSetCapabilities CanCheck() const override {
        return {.ApplicationIcon = true, .NativeWindows = true, .UserInput = true, .NativeErrorBox = true};
    }

    void Click(cl::NativeWidget& widget, std::optional<Point> at) override {
        if (!at) return blackbox::Click(Of(widget));
        // The point is relative to the widget's client area, while the mouse works in screen
        // coordinates: (5, 5) in a widget whose client area starts at (100, 200) is clicked at
        // (105, 205).
        POINT point{at->X, at->Y};
        ClientToScreen(Of(widget), &point);
        blackbox::ClickAt(point);
    }
    void PressKey(cl::NativeWidget& widget, cl::NavigationKey key) override {
        if (key != cl::NavigationKey::BackTab) {
            PostMessageW(Of(widget), WM_KEYDOWN, VirtualKey(key), 1);
            return;
        }
        // The widget set reads Shift from the thread's key state, which a
        // posted message does not carry: hold it while the message is handled.
        BYTE keys[256] = {};
        // The whole table is read first because SetKeyboardState replaces all 256 entries; only
        // Shift may differ. The high bit, 0x80, marks a key as down.
        GetKeyboardState(keys);
        const BYTE shift = keys[VK_SHIFT];
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        PostMessageW(Of(widget), WM_KEYDOWN, VK_TAB, 1);
        // The message has to be handled before Shift is put back, so unlike the other keys this
        // one is processed before the method returns, along with whatever else is queued.
        widgets_.ProcessMessages();
        keys[VK_SHIFT] = shift;
        SetKeyboardState(keys);
    }
    void PressOtherKey(cl::NativeWidget& widget) override { PostMessageW(Of(widget), WM_KEYDOWN, 'A', 1); }
    // A button acts on Space when it is released.
    void PressSpace(cl::NativeWidget& widget) override {
        PostMessageW(Of(widget), WM_KEYDOWN, VK_SPACE, 1);
        // The parameter of a real key release: repeat count 1, bit 30 for a key that was down
        // before, and bit 31 for the release itself.
        PostMessageW(Of(widget), WM_KEYUP, VK_SPACE, LPARAM(1) | (LPARAM(1) << 30) | (LPARAM(1) << 31));
    }
    void RequestClose(cl::NativeWidget& form) override { PostMessageW(Of(form), WM_CLOSE, 0, 0); }
    void ResizeByUser(cl::NativeWidget& form, cl::Size size) override {
        HWND window = Of(form);
        // The size asked for is that of the client area, and the frame is added around it. With
        // borders of 8 and a caption of 31, 300 by 200 becomes left -8, top -31, right 308, bottom
        // 208, which makes a window of 316 by 239.
        RECT frame{0, 0, size.Width, size.Height};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The system's box is modal inside ShowErrorBox: another thread plays the
    // user. The icon is read in-process, where the shared system icon has
    // one handle.
    void AnswerNextErrorBox(cl::ErrorBoxAnswer answer) override {
        // Must be called before ShowErrorBox, which blocks its caller until the box is answered.
        // An earlier helper thread is joined first, as it shares user_; Button and Seen are set
        // before the new thread starts, so they need no lock.
        if (user_.Thread.joinable()) user_.Thread.join();
        user_.Button = answer == cl::ErrorBoxAnswer::Ok ? IDOK : IDCANCEL;
        user_.Seen.reset();
        user_.Thread = std::thread([this] {
            HWND box = blackbox::WaitForTopLevelWindow(GetCurrentProcessId(), L"#32770", L"");
            // If no box appears in time, Seen stays empty and LastErrorBox reports none.
            if (!box) return;
            SeenErrorBox seen;
            seen.Title = cl::Narrow(blackbox::Text(box));
            for (HWND child : blackbox::Children(box)) {
                const std::wstring className = blackbox::ClassName(child);
                // The icon is asked for first because it sits in a Static control too; the control
                // with the text answers 0 and falls through to the next branch.
                if (auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)))
                    seen.ErrorIcon = icon == LoadIconW(nullptr, IDI_ERROR);
                else if (className == L"Static" && !blackbox::Text(child).empty())
                    seen.Text = cl::Narrow(blackbox::NormalizedLines(blackbox::Text(child)));
                else if (className == L"Button")
                    seen.Buttons.push_back(cl::Narrow(blackbox::Text(child)));
            }
            // The record is stored before the answer goes out. The answer is the WM_COMMAND that
            // the button itself would send, posted so that this thread need not wait for the box
            // to handle it.
            user_.Seen = seen;
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(user_.Button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, user_.Button)));
        });
    }
    std::optional<SeenErrorBox> LastErrorBox() override {
        // The join makes Seen complete and safe to read from this thread. It waits for as long as
        // the helper still looks for a box.
        if (user_.Thread.joinable()) user_.Thread.join();
        return user_.Seen;
    }

    std::string NativeClass(const cl::NativeWidget& widget) const override {
        HWND window = Of(widget);
        std::string name = cl::Narrow(blackbox::ClassName(window));
        // The button class makes check boxes and radio buttons as well as buttons.
        if (name == "Button") name += " " + ButtonTypeName(blackbox::ButtonType(window));
        return name;
    }
    // The system's classes that hold what the user edits or picks keep it in
    // their window text and their lists; the others show their window text.
    std::string Caption(const cl::NativeWidget& widget) const override { return CaptionOf(Of(widget)); }
    bool TakesInput(const cl::NativeWidget& widget) const override {
        // A child of a disabled window still reports itself as enabled, though it gets no input.
        // So each ancestor is checked too: a radio button in a disabled group takes none.
        for (HWND window = Of(widget); window; window = GetParent(window))
            if (!IsWindowEnabled(window)) return false;
        return true;
    }
    // GetFocus knows only the calling thread's windows, so this must run on the thread that made
    // the widget.
    bool Focused(const cl::NativeWidget& widget) const override { return GetFocus() == Of(widget); }
    cl::Rect Placement(const cl::NativeWidget& widget) const override {
        HWND window = Of(widget);
        // The position is that of the window's outer corner, in the parent's client coordinates,
        // or in screen coordinates without a parent; the size is that of the client area, without
        // the frame.
        RECT rect = blackbox::ScreenRect(window), client{};
        GetClientRect(window, &client);
        POINT topLeft{rect.left, rect.top};
        if (HWND parent = GetParent(window)) ScreenToClient(parent, &topLeft);
        return {topLeft.x, topLeft.y, client.right, client.bottom};
    }
    bool Checked(const cl::NativeWidget& widget) const override {
        return ClassOf(widget) == L"Button" && blackbox::IsChecked(Of(widget));
    }
    std::string Text(const cl::NativeWidget& widget) const override {
        return ClassOf(widget) == L"Edit" ? cl::Narrow(blackbox::Text(Of(widget))) : std::string();
    }
    std::vector<std::string> Items(const cl::NativeWidget& widget) const override {
        const std::optional<ListMessages> list = ListMessagesOf(widget);
        if (!list) return {};
        HWND window = Of(widget);
        std::vector<std::string> items;
        const auto count = SendMessageW(window, list->GetCount, 0, 0);
        // The count is negative on an error. It is tested before the cast, which would turn -1
        // into a huge unsigned number.
        for (WPARAM i = 0; count > 0 && i < WPARAM(count); ++i) {
            // An error length of -1 becomes 0. The control also writes a terminating null, which
            // lands on the string's own; the reported length may exceed the real one, so the item
            // is read up to that null.
            std::wstring item(
                std::size_t(std::max<LRESULT>(0, SendMessageW(window, list->GetTextLength, i, 0))), L'\0');
            SendMessageW(window, list->GetText, i, reinterpret_cast<LPARAM>(item.data()));
            items.push_back(cl::Narrow(item.c_str()));
        }
        return items;
    }
    int Selection(const cl::NativeWidget& widget) const override {
        const std::optional<ListMessages> list = ListMessagesOf(widget);
        if (!list) return -1;
        const auto selected = SendMessageW(Of(widget), list->GetCurrentSelection, 0, 0);
        // The control answers -1 when nothing is selected.
        return selected < 0 ? -1 : int(selected);
    }
    cl::TextAlignment Alignment(const cl::NativeWidget& label) const override {
        // These styles are numbers within the mask, not separate bits: SS_CENTER is 1, SS_RIGHT 2
        // and SS_ICON 3, so testing single bits would confuse them.
        switch (GetWindowLongW(Of(label), GWL_STYLE) & SS_TYPEMASK) {
            case SS_RIGHT:
                return cl::TextAlignment::Right;
            case SS_CENTER:
                return cl::TextAlignment::Center;
            default:
                return cl::TextAlignment::Left;
        }
    }
    bool IsChildOf(const cl::NativeWidget& child, const cl::NativeWidget& parent) const override {
        return GetParent(Of(child)) == Of(parent);
    }
    std::vector<std::string> ChildCaptions(const cl::NativeWidget& parent) const override {
        std::vector<std::string> captions;
        for (HWND child : blackbox::Children(Of(parent)))
            captions.push_back(CaptionOf(child));
        return captions;
    }
    bool ShowsIcon(const cl::NativeWidget& form) const override {
        HWND window = Of(form);
        // As a taskbar finds it: the window's own icon, else its class's.
        return SendMessageW(window, WM_GETICON, ICON_BIG, 0) != 0 ||
               GetClassLongPtrW(window, GCLP_HICON) != 0;
    }
    bool Exists(const cl::NativeWidget& widget) const override {
        // A handle can outlast its window, so a non-null one is still put to the system.
        return Of(widget) != nullptr && IsWindow(Of(widget));
    }

    bool ActivateAnotherWindow() override {
        // Made on the first call and kept for later ones, so repeated calls switch to the same
        // window.
        if (!other_)
            other_.reset(CreateWindowExW(0, L"Static", L"Another window", WS_POPUP | WS_VISIBLE, 400, 400,
                                         120, 60, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
        return other_ && ActivateWindow(other_.get());
    }
    bool Activate(cl::NativeWidget& form) override { return ActivateWindow(Of(form)); }
    std::optional<cl::Size> DrawnTextSize(const cl::NativeWidget& widget,
                                          std::string_view text) const override {
        HWND window = Of(widget);
        // The font the control was given, or the system's if none.
        const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        HDC dc = GetDC(window);
        // A fresh device context holds the system font, which is what gets measured if the control
        // has none. The earlier font is selected back before the context is released.
        const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
        const std::wstring wide = blackbox::Wide(text);
        SIZE extent{};
        GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &extent);
        if (previous) SelectObject(dc, previous);
        ReleaseDC(window, dc);
        return cl::Size{extent.cx, extent.cy};
    }

private:
    static std::wstring ClassOf(const cl::NativeWidget& widget) { return blackbox::ClassName(Of(widget)); }
    static std::string CaptionOf(HWND window) {
        return blackbox::ClassName(window) == L"Edit" ? std::string() : cl::Narrow(blackbox::Text(window));
    }

    // How the system's list classes give their items.
    struct ListMessages {
        // List boxes and combo boxes take the same parameters under different message numbers, so
        // Items and Selection need only this table. Other classes have none and give no items and
        // a selection of -1.
        UINT GetCount, GetTextLength, GetText, GetCurrentSelection;
    };
    static std::optional<ListMessages> ListMessagesOf(const cl::NativeWidget& widget) {
        const std::wstring windowClass = ClassOf(widget);
        if (windowClass == L"ListBox")
            return ListMessages{LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_GETCURSEL};
        if (windowClass == L"ComboBox")
            return ListMessages{CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETCURSEL};
        return std::nullopt;
    }

    struct WindowDeleter {
        void operator()(HWND window) const noexcept { DestroyWindow(window); }
    };

    // Activation reaches the window through this thread's messages, so they are processed on each
    // try. The result is false if the window does not become active in time.
    bool ActivateWindow(HWND window) {
        SetForegroundWindow(window);
        return blackbox::WaitUntil([&] {
            widgets_.ProcessMessages();
            return GetActiveWindow() == window;
        });
    }

    // Shared with the helper thread: it reads Button and writes Seen, and the test's thread
    // touches either only when no helper is running.
    struct User {
        int Button = 0;
        std::thread Thread;
        std::optional<SeenErrorBox> Seen;
    };
    cl::win32::Win32WidgetSet widgets_;
    User user_;
    // Declared after the widget set: it goes first, as a window the test made.
    std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter> other_;
};

}  // namespace

std::unique_ptr<WidgetSetDriver> MakeDriver() { return std::make_unique<Win32Driver>(); }

}  // namespace contract
