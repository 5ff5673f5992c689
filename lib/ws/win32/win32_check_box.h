#pragma once

#include "ws/win32/win32_marked_button.h"

namespace cl::win32 {

// The control owns the state. The button class reports a click on the mark
// or the text, and Space, as BN_CLICKED.
class Win32CheckBox final : public Win32MarkedButton {
public:
    Win32CheckBox(Win32WidgetSet& widgetSet, const WidgetSpec& spec)
        : Win32MarkedButton(widgetSet, spec, BS_CHECKBOX) {}
};

}  // namespace cl::win32
