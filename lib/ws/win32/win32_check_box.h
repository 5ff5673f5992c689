#pragma once

#include "ws/check_box_widget.h"
#include "ws/win32/win32_control.h"

namespace cl::win32 {

class Win32CheckBox final : public Win32Control, public CheckableWidget {
public:
    Win32CheckBox(Win32WidgetSet& widgetSet, const WidgetSpec& spec);

    Size PreferredSize() const override;
    CheckableWidget* Checkable() override { return this; }
    void SetChecked(bool checked) override;
};

}  // namespace cl::win32
