#pragma once

#include <cstdint>
#include <string>

namespace cl {

// What the line information says about one code address.
struct FrameInfo {
    std::string Function;  // empty when unknown
    std::string File;
    std::uint32_t Line = 0;
};

}  // namespace cl
