#pragma once

#include "core/component.h"
#include "ws/widget_set.h"

namespace cl {

// What the program knows of the screen it runs on.
class TScreen : public TComponent {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassInfo() const override { return StaticClass(); }

    // Reads the screen's size from the widget set.
    void Refresh();
    int Width() const { return bounds_.Width; }
    int Height() const { return bounds_.Height; }

private:
    Rect bounds_;
};

extern TScreen* Screen;

}  // namespace cl
