#pragma once

namespace cl {

// What only some kinds of widget do, each a facet that those kinds offer
// (core/facets.h) and the library asks for: `widget.As<CheckableWidget>()`.

// A widget with a check mark, which the library sets: the control, not the
// native widget, owns the checked state. A new widget is unchecked.
class CheckableWidget {
public:
    virtual void SetChecked(bool checked) = 0;

protected:
    ~CheckableWidget() = default;
};

// Where a text sits across the width of its widget.
enum class TextAlignment { Left, Right, Center };

// A widget whose text the library aligns; a new one is left-aligned.
class AlignedTextWidget {
public:
    virtual void SetTextAlignment(TextAlignment alignment) = 0;

protected:
    ~AlignedTextWidget() = default;
};

}  // namespace cl
