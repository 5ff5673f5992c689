#pragma once

#include "core/published.h"
#include "ws/widget_set.h"

namespace cl {

// What the program knows of the screen it runs on.
class TScreen : public Published<TScreen, TComponent> {
public:
    static ClassTable Table();

    // Reads the screen's size from the widget set.
    void Refresh();
    int Width() const { return bounds_.Width; }
    int Height() const { return bounds_.Height; }

private:
    Rect bounds_;
};

extern TScreen* Screen;

}  // namespace cl
