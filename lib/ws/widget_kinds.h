#pragma once

#include "ws/widget_set.h"

namespace cl::kinds {

// Every kind of native widget, with what a widget of it does: a control
// names its kind as `kinds::CheckBox`. A widget set makes each from its
// table (widget_table.h); the contract suite
// (tests/ws/widget_set_contract_test.cpp) holds a row for each, saying what
// each widget set's widget must be.

// A top-level window: its bounds are its screen position and its client
// size. It reports clicks on its own area and close requests.
inline constexpr WidgetKind Form{"Form"};
// Clicked by the mouse, Space or Enter, which is reported.
inline constexpr WidgetKind PushButton{"PushButton"};
// A captioned frame whose children lie inside it, below the caption. It
// reports clicks on its own area and never holds the focus.
inline constexpr WidgetKind GroupBox{"GroupBox"};
// One choice of a group: checkable. A click is reported and checks
// nothing; siblings exclude nothing, the library sets every mark.
inline constexpr WidgetKind RadioButton{"RadioButton"};
// A box with a check mark before its text: checkable. A click, on the mark
// or on the text, or Space while it has the focus, is reported and checks
// nothing by itself; the library sets the mark.
inline constexpr WidgetKind CheckBox{"CheckBox"};
// A line of text that takes no input of its own: it never takes the focus,
// and a click on it goes to the widget it lies in. It shows disabled when it
// is, and its text sits where the library aligns it (AlignedTextWidget).
inline constexpr WidgetKind Label{"Label"};

}  // namespace cl::kinds
