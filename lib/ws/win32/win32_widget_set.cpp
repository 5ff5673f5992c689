#include "ws/win32/win32_widget_set.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "ws/win32/wide_string.h"
#include "ws/win32/win32_widget.h"

namespace cl::win32 {

namespace {

UniqueFont CreateMessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return UniqueFont(CreateFontIndirectW(&metrics.lfMessageFont));
    return UniqueFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

UniqueIcon LoadIconSized(const std::wstring& name, int widthMetric, int heightMetric) {
    return UniqueIcon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_ICON,
                                                    GetSystemMetrics(widthMetric),
                                                    GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR)));
}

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
    if (classRegistered_) UnregisterClassW(FormClassName, GetModuleHandleW(nullptr));
}

void Win32WidgetSet::Initialize() {
    if (initialized_) return;
    // Buttons are the only common controls the widget set creates.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    messageFont_ = CreateMessageFont();
    // The form class is registered with the first form, by when the icon is known.
    initialized_ = true;
}

void Win32WidgetSet::RegisterFormClass() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (classRegistered_) UnregisterClassW(FormClassName, instance);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Win32Widget::FormProc;
    windowClass.hInstance = instance;
    // New forms show the class's icons. They are not set on each window as
    // well: that would only have them converted again for the window
    // manager, which takes milliseconds under Wine.
    windowClass.hIcon = largeIcon_.get();
    windowClass.hIconSm = smallIcon_.get();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = FormClassName;
    if (!RegisterClassExW(&windowClass)) throw std::runtime_error("cannot register the form window class");
    classRegistered_ = true;
}

Size Win32WidgetSet::TextExtent(std::wstring_view text) {
    // One memory device context for all: a window's own is a round trip to
    // the window server under Wine, and its text measures the same.
    if (!measuringDc_) {
        measuringDc_.reset(CreateCompatibleDC(nullptr));
        if (!measuringDc_) throw std::runtime_error("cannot create a device context to measure text");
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
    if (spec.Kind == WidgetKind::Form && !classRegistered_) RegisterFormClass();
    auto widget = std::make_unique<Win32Widget>(*this, spec);
    RethrowPendingError();
    return widget;
}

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
    if (result == -1) throw std::runtime_error("GetMessage failed");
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
    try {
        return widget->Listener()->NativeNavigationKey(*key);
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
        if (widget->Kind() == WidgetKind::Form) forms.push_back(window);
    for (HWND window : forms)
        if (Find(window)) PostMessageW(window, WM_CLOSE, 0, 0);
}

ErrorBoxAnswer Win32WidgetSet::ShowErrorBox(std::string_view title, std::string_view text) {
    const int answer = MessageBoxW(nullptr, Widen(text).c_str(), Widen(title).c_str(),
                                   MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL);
    // A box that cannot be shown ignores the error, which keeps its exit status.
    return answer == IDCANCEL ? ErrorBoxAnswer::Cancel : ErrorBoxAnswer::Ok;
}

std::optional<std::vector<std::byte>> Win32WidgetSet::FindDataResource(std::string_view name) {
    const std::wstring wideName = Widen(name);
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, wideName.c_str(), RT_RCDATA);
    if (!resource) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return std::nullopt;
    std::vector<std::byte> bytes(SizeofResource(module, resource));
    std::memcpy(bytes.data(), data, bytes.size());
    return bytes;
}

bool Win32WidgetSet::LoadApplicationIcon(std::string_view name) {
    const std::wstring wideName = Widen(name);
    if (!FindResourceW(GetModuleHandleW(nullptr), wideName.c_str(), RT_GROUP_ICON)) return false;
    UniqueIcon large = LoadIconSized(wideName, SM_CXICON, SM_CYICON);
    UniqueIcon small = LoadIconSized(wideName, SM_CXSMICON, SM_CYSMICON);
    if (!large) return false;

    // Forms that exist already take it through their class and their own icon.
    HWND anyForm = nullptr;
    for (const auto& [window, widget] : widgets_) {
        if (widget->Kind() != WidgetKind::Form) continue;
        widget->SetIcons(large.get(), small.get());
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

std::string Win32WidgetSet::ExecutableTitle() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0) name.resize(dot);
    return Narrow(name);
}

Rect Win32WidgetSet::ScreenBounds() {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void Win32WidgetSet::DebugOutput(std::string_view text) {
    OutputDebugStringW(Widen(text).c_str());
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

}  // namespace cl::win32
