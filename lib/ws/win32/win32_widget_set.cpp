#include "ws/win32/win32_widget_set.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/exceptions.h"
#include "runtime/wide_string.h"
#include "ws/widget_kinds.h"
#include "ws/widget_table.h"
#include "ws/win32/win32_check_box.h"
#include "ws/win32/win32_form.h"
#include "ws/win32/win32_group_box.h"
#include "ws/win32/win32_label.h"
#include "ws/win32/win32_push_button.h"
#include "ws/win32/win32_radio_button.h"
#include "ws/win32/win32_system_error.h"

namespace cl::win32 {

namespace {

UniqueFont CreateMessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return UniqueFont(CreateFontIndirectW(&metrics.lfMessageFont));
    return UniqueFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

// An icon of the size the system uses in one place, made of the image the
// system picks for it, as LoadImage does from a group-icon resource.
UniqueIcon IconSized(std::span<const IconImage> images, int widthMetric, int heightMetric) {
    const int width = GetSystemMetrics(widthMetric), height = GetSystemMetrics(heightMetric);
    // The group directory the system picks from, naming image i by id i + 1.
    const std::size_t count = std::min<std::size_t>(images.size(), 0xffff);
    std::vector<BYTE> directory(6 + 14 * count);
    auto put = [&](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            directory[at + std::size_t(i)] = BYTE(value >> (8 * i));
    };
    put(2, 1, 2);
    put(4, std::uint32_t(count), 2);
    for (std::size_t i = 0; i < count; ++i) {
        const IconImage& image = images[i];
        const std::size_t entry = 6 + 14 * i;
        put(entry, image.Width >= 256 ? 0 : std::uint32_t(image.Width), 1);
        put(entry + 1, image.Height >= 256 ? 0 : std::uint32_t(image.Height), 1);
        put(entry + 2, image.BitCount > 0 && image.BitCount < 8 ? 1u << image.BitCount : 0, 1);
        put(entry + 4, 1, 2);
        put(entry + 6, std::uint32_t(image.BitCount), 2);
        put(entry + 8, std::uint32_t(image.Bytes.size()), 4);
        put(entry + 12, std::uint32_t(i + 1), 2);
    }
    const int id = LookupIconIdFromDirectoryEx(directory.data(), TRUE, width, height, LR_DEFAULTCOLOR);
    if (id < 1 || std::size_t(id) > count) return {};
    const std::span<const std::byte> bytes = images[std::size_t(id) - 1].Bytes;
    // The system reads the bytes only; its declaration asks for a mutable pointer.
    return UniqueIcon(CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<std::byte*>(bytes.data())),
                                               static_cast<DWORD>(bytes.size()), TRUE, 0x00030000, width,
                                               height, LR_DEFAULTCOLOR));
}

constexpr WidgetClass<Win32WidgetSet> WidgetClasses[] = {
    WidgetClassOf<Win32WidgetSet, Win32Form>(kinds::Form),
    WidgetClassOf<Win32WidgetSet, Win32PushButton>(kinds::PushButton),
    WidgetClassOf<Win32WidgetSet, Win32GroupBox>(kinds::GroupBox),
    WidgetClassOf<Win32WidgetSet, Win32RadioButton>(kinds::RadioButton),
    WidgetClassOf<Win32WidgetSet, Win32CheckBox>(kinds::CheckBox),
    WidgetClassOf<Win32WidgetSet, Win32Label>(kinds::Label),
};

constexpr const wchar_t* TaskWindowClassName = L"clTasks";

// Holds the task queue's lock while it lives.
class TasksLock {
public:
    explicit TasksLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~TasksLock() { ReleaseSRWLockExclusive(&lock_); }
    TasksLock(const TasksLock&) = delete;
    TasksLock& operator=(const TasksLock&) = delete;

private:
    SRWLOCK& lock_;
};
constexpr UINT TasksPosted = WM_APP;

std::optional<NavigationKey> NavigationKeyOf(WPARAM key) {
    // Tab with Ctrl or an arrow with Ctrl means something else to a control.
    if (GetKeyState(VK_CONTROL) < 0) return std::nullopt;
    switch (key) {
        case VK_TAB:
            return GetKeyState(VK_SHIFT) < 0 ? NavigationKey::BackTab : NavigationKey::Tab;
        case VK_LEFT:
            return NavigationKey::Left;
        case VK_RIGHT:
            return NavigationKey::Right;
        case VK_UP:
            return NavigationKey::Up;
        case VK_DOWN:
            return NavigationKey::Down;
        default:
            return std::nullopt;
    }
}

}  // namespace

Win32WidgetSet::Win32WidgetSet() = default;

Win32WidgetSet::~Win32WidgetSet() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (classRegistered_) UnregisterClassW(FormClassName, instance);
    if (taskWindow_) {
        DestroyWindow(taskWindow_);
        UnregisterClassW(TaskWindowClassName, instance);
    }
}

void Win32WidgetSet::Initialize() {
    if (initialized_) return;
    // Buttons are the only common controls the widget set creates.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    messageFont_ = CreateMessageFont();
    // The form class is registered with the first form, by when the icon is known.
    CreateTaskWindow();
    initialized_ = true;
}

// Made here, on the loop's thread, so that any thread may post to it later.
void Win32WidgetSet::CreateTaskWindow() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = TaskWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = TaskWindowClassName;
    // Another widget set of this process may have registered it.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        RaiseLastError("cannot register the task window class");
    taskWindow_ = CreateWindowExW(0, TaskWindowClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance, this);
    if (!taskWindow_) {
        UnregisterClassW(TaskWindowClassName, instance);
        RaiseLastError("cannot create the task window");
    }
}

void Win32WidgetSet::PostTask(std::function<void()> task) {
    // Without its window a message would go to the posting thread instead.
    if (!taskWindow_) throw EInvalidOperation("a task was posted before the widget set was initialized");
    {
        const TasksLock lock(tasksLock_);
        tasks_.push_back(std::move(task));
    }
    if (!PostMessageW(taskWindow_, TasksPosted, 0, 0)) RaiseLastError("cannot post a task to the event loop");
}

LRESULT CALLBACK Win32WidgetSet::TaskWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* set = reinterpret_cast<Win32WidgetSet*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (set && message == TasksPosted) {
        set->RunPostedTasks();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32WidgetSet::RunPostedTasks() {
    std::vector<std::function<void()>> tasks;
    {
        const TasksLock lock(tasksLock_);
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) {
        try {
            task();
        } catch (...) {
            StoreError(std::current_exception());
        }
    }
}

void Win32WidgetSet::RegisterFormClass() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (classRegistered_) UnregisterClassW(FormClassName, instance);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Win32Form::WindowProc;
    windowClass.hInstance = instance;
    // New forms show the class's icons. They are not set on each window as
    // well: that would only have them converted again for the window
    // manager, which takes milliseconds under Wine.
    windowClass.hIcon = largeIcon_.get();
    windowClass.hIconSm = smallIcon_.get();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = FormClassName;
    if (!RegisterClassExW(&windowClass)) RaiseLastError("cannot register the form window class");
    classRegistered_ = true;
}

Size Win32WidgetSet::TextExtent(std::wstring_view text) {
    // One memory device context for all: a window's own is a round trip to
    // the window server under Wine, and its text measures the same.
    if (!measuringDc_) {
        measuringDc_.reset(CreateCompatibleDC(nullptr));
        if (!measuringDc_) RaiseLastError("cannot create a device context to measure text");
        SelectObject(measuringDc_.get(), messageFont_.get());
        TEXTMETRICW metrics{};
        GetTextMetricsW(measuringDc_.get(), &metrics);
        fontHeight_ = metrics.tmHeight;
    }
    SIZE extent{};
    GetTextExtentPoint32W(measuringDc_.get(), text.data(), static_cast<int>(text.size()), &extent);
    return {extent.cx, std::max<int>(extent.cy, fontHeight_)};
}

std::unique_ptr<NativeWidget> Win32WidgetSet::CreateWidget(const WidgetSpec& spec) {
    if (!initialized_) Initialize();
    auto widget = CreateFromTable<Win32WidgetSet>(WidgetClasses, *this, "Win32", spec);
    RethrowPendingError();
    return widget;
}

std::vector<WidgetKind> Win32WidgetSet::Kinds() const { return KindsOf<Win32WidgetSet>(WidgetClasses); }

void Win32WidgetSet::Register(HWND window, Win32Widget& widget) { widgets_[window] = &widget; }

void Win32WidgetSet::Unregister(HWND window) { widgets_.erase(window); }

Win32Widget* Win32WidgetSet::Find(HWND window) const {
    const auto found = widgets_.find(window);
    return found == widgets_.end() ? nullptr : found->second;
}

void Win32WidgetSet::HandleMessage() {
    RethrowPendingError();
    MSG message{};
    const BOOL result = GetMessageW(&message, nullptr, 0, 0);
    if (result == -1) RaiseLastError("cannot read the next window message");
    if (result == 0)
        QuitReceived();
    else
        Dispatch(message);
    RethrowPendingError();
}

void Win32WidgetSet::ProcessMessages() {
    RethrowPendingError();
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            QuitReceived();
        else
            Dispatch(message);
        RethrowPendingError();
    }
}

void Win32WidgetSet::Dispatch(MSG& message) {
    if (message.message == WM_KEYDOWN && HandleNavigationKey(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// The library, not the dialog manager, decides where Tab and the arrows go.
bool Win32WidgetSet::HandleNavigationKey(const MSG& message) {
    const std::optional<NavigationKey> key = NavigationKeyOf(message.wParam);
    if (!key) return false;
    Win32Widget* widget = Find(message.hwnd);
    if (!widget || !widget->Listener()) return false;
    // Asked first: the listener may destroy the widget.
    const bool usedByWindow = widget->UsesKey(*key);
    try {
        return widget->Listener()->NativeNavigationKey(*key) || !usedByWindow;
    } catch (...) {
        StoreError(std::current_exception());
        return true;
    }
}

// Nothing here posts WM_QUIT; when something else does (the session ending,
// another program), every form is asked to close as if its close box had been
// pressed, so the library ends the program its own way.
void Win32WidgetSet::QuitReceived() {
    std::vector<HWND> forms;
    for (const auto& [window, widget] : widgets_)
        if (dynamic_cast<Win32Form*>(widget)) forms.push_back(window);
    for (HWND window : forms)
        if (Find(window)) PostMessageW(window, WM_CLOSE, 0, 0);
}

ErrorBoxAnswer Win32WidgetSet::ShowErrorBox(std::string_view title, std::string_view text) {
    const int answer = MessageBoxW(nullptr, Widen(text).c_str(), Widen(title).c_str(),
                                   MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL);
    // A box that cannot be shown ignores the error, which keeps its exit status.
    return answer == IDCANCEL ? ErrorBoxAnswer::Cancel : ErrorBoxAnswer::Ok;
}

bool Win32WidgetSet::SetApplicationIcon(std::span<const IconImage> images) {
    UniqueIcon large = IconSized(images, SM_CXICON, SM_CYICON);
    if (!large) return false;
    UniqueIcon small = IconSized(images, SM_CXSMICON, SM_CYSMICON);

    // Forms that exist already take it through their class and their own icon.
    HWND anyForm = nullptr;
    for (const auto& [window, widget] : widgets_) {
        auto* form = dynamic_cast<Win32Form*>(widget);
        if (!form) continue;
        form->SetIcons(large.get(), small.get());
        anyForm = window;
    }
    if (anyForm) {
        SetClassLongPtrW(anyForm, GCLP_HICON, reinterpret_cast<LONG_PTR>(large.get()));
        SetClassLongPtrW(anyForm, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(small.get()));
    }
    largeIcon_ = std::move(large);
    smallIcon_ = std::move(small);
    if (!anyForm && classRegistered_) RegisterFormClass();
    return true;
}

Rect Win32WidgetSet::ScreenBounds() {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace cl::win32
