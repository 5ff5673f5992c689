#pragma once

#include "ws/widget_set.h"

namespace cl {

// A line of text that takes no input of its own: it never takes the focus,
// and a click on it goes to the widget it lies in. It shows disabled when it
// is, and its text sits where the library aligns it.
inline constexpr WidgetKind LabelKind{"Label"};

// Where a text sits across the width of its widget.
enum class TextAlignment { Left, Right, Center };

// What a label's widget does beyond every widget; a new one is left-aligned.
class AlignedTextWidget {
public:
    virtual void SetTextAlignment(TextAlignment alignment) = 0;

protected:
    ~AlignedTextWidget() = default;
};

}  // namespace cl
