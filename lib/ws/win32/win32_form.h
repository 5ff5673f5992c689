#pragma once

#include <windows.h>

#include "ws/win32/win32_widget.h"

namespace cl::win32 {

// A top-level form: a window of our own class, whose procedure is ours.
class Win32Form final : public Win32Widget {
public:
    Win32Form(Win32WidgetSet& widgetSet, const WidgetSpec& spec);
    ~Win32Form() override;

    // Forms: screen position and client size.
    void SetBounds(Rect bounds) override;
    Size PreferredSize() const override;
    void DescendantFocused(HWND window) override { lastFocus_ = window; }

    void SetIcons(HICON large, HICON small);

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // A form comes to the front when shown.
    int ShowCommand() const override { return SW_SHOW; }
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    Rect CurrentBounds() const;

    // The form gives the focus back to this control when it is activated again.
    HWND lastFocus_ = nullptr;
};

}  // namespace cl::win32
