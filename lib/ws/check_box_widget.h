#pragma once

#include "ws/widget_set.h"

namespace cl {

// A box with a check mark before its text. Its widget is checkable: a click,
// on the mark or on the text, or Space while it has the focus, is reported
// and checks nothing by itself; the library sets the mark.
inline constexpr WidgetKind CheckBoxKind{"CheckBox"};

}  // namespace cl
