/*
 * Declares a push button that reports clicks by mouse or Space from the notification its parent
 * reflects to it, and handles further keys in OwnMessage.
 */
#pragma once

#include "ws/win32/win32_control.h"

namespace cl::win32 {

class Win32PushButton final : public Win32Control {
public:
    Win32PushButton(Win32WidgetSet& widgetSet, const WidgetSpec& spec);

    Size PreferredSize() const override;

private:
    std::optional<LRESULT> OwnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::optional<LRESULT> Notified(UINT message, WPARAM wParam, LPARAM /*lParam*/) override {
        return ReportButtonClick(message, wParam);
    }
};

}  // namespace cl::win32
