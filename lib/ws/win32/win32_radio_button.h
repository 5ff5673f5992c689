#pragma once

#include "ws/win32/win32_marked_button.h"

namespace cl::win32 {

// The library owns the selection: a click is reported and checks nothing.
class Win32RadioButton final : public Win32MarkedButton {
public:
    Win32RadioButton(Win32WidgetSet& widgetSet, const WidgetSpec& spec)
        : Win32MarkedButton(widgetSet, spec, BS_RADIOBUTTON) {}
};

}  // namespace cl::win32
