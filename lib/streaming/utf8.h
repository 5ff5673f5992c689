#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cl::detail {

// Reads one UTF-8 character at `pos` and moves past it; returns
// BadUtf8 for a malformed, overlong or surrogate sequence, leaving `pos`.
inline constexpr char32_t BadUtf8 = 0xFFFFFFFF;
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

// The offset of the first byte that is not well-formed UTF-8, or npos.
std::size_t FindInvalidUtf8(std::string_view text);

inline bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

void AppendUtf8(std::string& out, char32_t code);

}  // namespace cl::detail
