#pragma once

#include <string>
#include <string_view>

namespace cl {

// The library speaks UTF-8; the wide-character API speaks UTF-16.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace cl
