#pragma once

#include <windows.h>
// The system's control classes, for the kinds.
#include <commctrl.h>

#include <optional>

#include "ws/win32/win32_widget.h"

namespace cl::win32 {

// A control of one of the system's window classes (a button, a static
// text), subclassed to report focus and bounds and to forward its children's
// notifications. Each kind gives its class and style and handles what only
// it does in OwnMessage.
class Win32Control : public Win32Widget {
public:
    ~Win32Control() override;

protected:
    // `windowClass`: the system's class (WC_BUTTONW, say); `style`: the
    // kind's style in that class and its window styles.
    Win32Control(Win32WidgetSet& widgetSet, const WidgetSpec& spec, const wchar_t* windowClass, DWORD style);

    // What this kind does with a message before what all controls do; none
    // to pass it on. Listeners may destroy the widget, so nothing may touch
    // it after one has run.
    virtual std::optional<LRESULT> OwnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
        return std::nullopt;
    }
    // The size of the control's text in the message font.
    Size TextExtent() const;
    // For the kinds of the system's button class: the notification of the
    // user's click, by mouse or Space, reported to the listener.
    std::optional<LRESULT> ReportButtonClick(UINT message, WPARAM wParam);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    void Detach() override;
    Rect CurrentBounds() const;

    // The system class's window procedure, before ours took its place.
    WNDPROC classProc_ = nullptr;
};

}  // namespace cl::win32
