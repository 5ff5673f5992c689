/*
 * Converts between UTF-8 bytes and character codes. The lexer and the printer both decode with
 * DecodeUtf8, so they accept the same strings.
 */
#include "streaming/utf8.h"

namespace cl::detail {

// Needs pos to be inside the text. It moves pos past the character on success and leaves it alone
// on failure.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length;
    char32_t code, least;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return BadUtf8;
    }
    if (length > text.size() - pos) return BadUtf8;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return BadUtf8;
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    // `least` refuses overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return BadUtf8;
    pos += length;
    return code;
}

std::size_t FindInvalidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
        } else if (DecodeUtf8(text, pos) == BadUtf8) {
            // Still the offset of the bad character's first byte, as a failed decode does not move
            // pos.
            return pos;
        }
    }
    return std::string_view::npos;
}

// Does not check the code, so callers must pass a valid one. 233 (0xE9) gives C3 A9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

}  // namespace cl::detail
