#pragma once

#include <ostream>

#include "ws/geometry.h"

namespace cl {

// Bounds as numbers in failure messages. Every test of the binary that
// prints a Rect includes this, so that the printers gtest makes for it agree.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.Left << ", " << r.Top << ", " << r.Width << ", " << r.Height << "}";
}

}  // namespace cl
