#pragma once

namespace cl {

// Positions and sizes in pixels, as the library and a widget set exchange them.
struct Rect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int Width = 0, Height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace cl
