/*
 * Decodes fixed-width integers, LEB128 numbers and strings from bytes held in memory. Fixed-width
 * reads, skips and splits get their bytes from Take, which checks the length before it moves the
 * position, while CString searches the rest of the data itself. Failure is sticky, so a caller can
 * run a series of reads and check Ok once after them.
 */
#include "debug_info/dwarf_reader.h"

#include <algorithm>
#include <cstring>

namespace cl::dwarf {

void ByteReader::Fail() noexcept {
    failed_ = true;
    pos_ = data_.size();
}

std::span<const std::byte> ByteReader::Take(std::uint64_t bytes) {
    // Comparing with Remaining, not adding to pos_, keeps a huge 64-bit length from wrapping past
    // the check.
    if (failed_ || bytes > Remaining()) {
        Fail();
        return {};
    }
    auto part = data_.subspan(pos_, static_cast<std::size_t>(bytes));
    pos_ += static_cast<std::size_t>(bytes);
    return part;
}

std::uint64_t ByteReader::Unsigned(std::size_t bytes) {
    if (bytes == 0 || bytes > 8) {
        Fail();
        return 0;
    }
    std::uint64_t value = 0;
    auto part = Take(bytes);
    // Starts at the most significant byte: 34 12 gives 0x12, then 0x1234. After a failed Take the
    // part is empty and the value stays 0.
    for (std::size_t i = part.size(); i-- > 0;)
        value = (value << 8) | std::to_integer<std::uint64_t>(part[i]);
    return value;
}

std::uint8_t ByteReader::U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
std::uint16_t ByteReader::U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
std::uint32_t ByteReader::U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
std::uint64_t ByteReader::U64() { return Unsigned(8); }

std::uint64_t ByteReader::Uleb() {
    std::uint64_t value = 0;
    unsigned shift = 0;
    while (true) {
        // Without this check, a number cut off by the end would return the bits gathered so far.
        if (AtEnd()) {
            Fail();
            return 0;
        }
        const auto byte = U8();
        // Bits beyond 64 cannot be kept; an overlong encoding is still consumed whole.
        if (shift < 64) value |= std::uint64_t{byte & 0x7fu} << shift;
        shift += 7;
        if ((byte & 0x80) == 0) return value;
    }
}

std::int64_t ByteReader::Sleb() {
    std::uint64_t value = 0;
    unsigned shift = 0;
    std::uint8_t byte = 0;
    do {
        if (AtEnd()) {
            Fail();
            return 0;
        }
        byte = U8();
        if (shift < 64) value |= std::uint64_t{byte & 0x7fu} << shift;
        shift += 7;
    } while (byte & 0x80);
    // Bit 0x40 of the last byte is the sign: 7f leaves 0x7f with shift 7, and setting the bits
    // from 7 up gives -1.
    if (shift < 64 && (byte & 0x40)) value |= ~std::uint64_t{0} << shift;
    return static_cast<std::int64_t>(value);
}

std::string_view ByteReader::CString() {
    if (failed_) return {};
    const auto rest = data_.subspan(pos_);
    const auto end = std::find(rest.begin(), rest.end(), std::byte{0});
    if (end == rest.end()) {
        Fail();
        return {};
    }
    const auto length = static_cast<std::size_t>(end - rest.begin());
    pos_ += length + 1;
    return {reinterpret_cast<const char*>(rest.data()), length};
}

void ByteReader::Skip(std::uint64_t bytes) { Take(bytes); }

ByteReader ByteReader::Split(std::uint64_t bytes) {
    auto part = Take(bytes);
    ByteReader sub(part);
    // An empty reader would otherwise still report Ok.
    if (failed_) sub.Fail();
    return sub;
}

std::string_view StringAt(std::span<const std::byte> section, std::uint64_t offset) {
    if (offset >= section.size()) return {};
    ByteReader reader(section.subspan(static_cast<std::size_t>(offset)));
    return reader.CString();
}

}  // namespace cl::dwarf
