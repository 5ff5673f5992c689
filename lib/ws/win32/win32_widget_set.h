#pragma once

#include <windows.h>

#include <functional>
#include <string_view>
#include <unordered_map>

#include "ws/pending_error.h"
#include "ws/widget_set.h"
#include "ws/win32/win32_handles.h"

namespace cl::win32 {

class Win32Widget;

// An error raised inside a window procedure waits in PendingError until the
// call that led to it can raise it again.
class Win32WidgetSet final : public WidgetSet, public PendingError {
public:
    Win32WidgetSet();
    ~Win32WidgetSet() override;
    Win32WidgetSet(const Win32WidgetSet&) = delete;
    Win32WidgetSet& operator=(const Win32WidgetSet&) = delete;

    void Initialize() override;
    // The system's windows, input, icons and message box.
    WidgetSetCapabilities Capabilities() const override {
        return {.ApplicationIcon = true, .NativeWindows = true, .UserInput = true, .NativeErrorBox = true};
    }
    std::unique_ptr<NativeWidget> CreateWidget(const WidgetSpec& spec) override;
    std::vector<WidgetKind> Kinds() const override;
    void HandleMessage() override;
    void ProcessMessages() override;
    // A message to a message-only window of the loop's thread, whose window
    // procedure runs the tasks: modal loops (a moved window, a message box)
    // dispatch it too.
    void PostTask(std::function<void()> task) override;
    ErrorBoxAnswer ShowErrorBox(std::string_view title, std::string_view text) override;
    bool SetApplicationIcon(std::span<const IconImage> images) override;
    Rect ScreenBounds() override;

    // For the widgets.
    static constexpr const wchar_t* FormClassName = L"clForm";
    // Registers the form window class unless it is.
    void PrepareFormClass() {
        if (!classRegistered_) RegisterFormClass();
    }
    HFONT MessageFont() const { return messageFont_.get(); }
    // The size of `text` in the message font, which all our controls use;
    // the height is at least the font's.
    Size TextExtent(std::wstring_view text);
    void Register(HWND window, Win32Widget& widget);
    void Unregister(HWND window);
    // The widget of one of our windows, or null for any other window.
    Win32Widget* Find(HWND window) const;

private:
    void RegisterFormClass();
    void Dispatch(MSG& message);
    bool HandleNavigationKey(const MSG& message);
    void QuitReceived();
    void CreateTaskWindow();
    static LRESULT CALLBACK TaskWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RunPostedTasks();

    bool initialized_ = false;
    bool classRegistered_ = false;
    UniqueFont messageFont_;
    // Measures texts, with the message font in it; deleted before the font.
    UniqueDc measuringDc_;
    int fontHeight_ = 0;
    UniqueIcon largeIcon_, smallIcon_;
    std::unordered_map<HWND, Win32Widget*> widgets_;
    HWND taskWindow_ = nullptr;
    // The system's lock: std::mutex would link a threads library into every program.
    SRWLOCK tasksLock_ = SRWLOCK_INIT;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace cl::win32
