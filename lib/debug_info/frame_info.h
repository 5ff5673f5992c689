#pragma once

#include <cstdint>
#include <string>

namespace cl {

// What the line information says about one code address.
struct FrameInfo {
    std::string function;  // empty when unknown
    std::string file;
    std::uint32_t line = 0;
};

}  // namespace cl
