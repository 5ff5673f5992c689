#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cl::detail {

// The "where" of a reading error: "(in Form1.Radiogroup1, property
// Caption, at byte offset 123)", leaving out what is not known.
std::string FormLocation(std::string_view objectPath, std::string_view property, std::size_t offset);

}  // namespace cl::detail
