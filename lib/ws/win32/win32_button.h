#pragma once

#include <windows.h>

#include <optional>

#include "ws/win32/win32_widget.h"

namespace cl::win32 {

// A standard BUTTON control, subclassed to report focus and forward its
// children's notifications. Each kind of button gives its style and handles
// what only it does in OwnMessage.
class Win32Button : public Win32Widget {
public:
    ~Win32Button() override;

protected:
    // `style`: the kind's button style and window styles.
    Win32Button(Win32WidgetSet& widgetSet, const WidgetSpec& spec, DWORD style);

    // What this kind does with a message before what all buttons do; none
    // to pass it on. Listeners may destroy the widget, so nothing may touch
    // it after one has run.
    virtual std::optional<LRESULT> OwnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
        return std::nullopt;
    }
    // The size of the button's text in the message font.
    Size TextExtent() const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    void Detach() override;
    Rect CurrentBounds() const;

    // The control's window procedure before ours took its place.
    WNDPROC buttonProc_ = nullptr;
};

}  // namespace cl::win32
