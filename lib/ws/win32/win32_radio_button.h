#pragma once

#include "ws/win32/win32_control.h"

namespace cl::win32 {

// The only kind with a check mark.
class Win32RadioButton final : public Win32Control, public CheckableWidget {
public:
    Win32RadioButton(Win32WidgetSet& widgetSet, const WidgetSpec& spec);

    Size PreferredSize() const override;
    CheckableWidget* Checkable() override { return this; }
    void SetChecked(bool checked) override;
};

}  // namespace cl::win32
