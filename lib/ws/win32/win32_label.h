#pragma once

#include "ws/label_widget.h"
#include "ws/win32/win32_control.h"

namespace cl::win32 {

// A static text. The system passes a click on it to the window it lies in.
class Win32Label final : public Win32Control, public AlignedTextWidget {
public:
    Win32Label(Win32WidgetSet& widgetSet, const WidgetSpec& spec);

    Size PreferredSize() const override;
    void SetTextAlignment(TextAlignment alignment) override;
};

}  // namespace cl::win32
