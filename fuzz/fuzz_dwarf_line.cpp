// Any bytes, as the three sections a line program refers to, build a line
// table without reading outside them, and every lookup in it is safe.
// An input is two 2-byte sizes, the .debug_line_str and .debug_str bytes of
// those sizes (cut to what is there), and .debug_line as the rest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "debug_info/dwarf_line.h"

namespace {

std::span<const std::byte> Take(std::span<const std::byte>& rest, std::size_t count) {
    count = std::min(count, rest.size());
    const auto part = rest.first(count);
    rest = rest.subspan(count);
    return part;
}

std::size_t Size16(std::span<const std::byte>& rest) {
    const auto raw = Take(rest, 2);
    std::size_t value = 0;
    for (std::size_t i = 0; i < raw.size(); ++i)
        value |= std::to_integer<std::size_t>(raw[i]) << (8 * i);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::byte> rest(reinterpret_cast<const std::byte*>(data), size);
    const std::size_t lineStrSize = Size16(rest);
    const std::size_t strSize = Size16(rest);
    cl::dwarf::LineSections sections;
    sections.LineStr = Take(rest, lineStrSize);
    sections.Str = Take(rest, strSize);
    sections.Line = rest;
    const auto table = cl::dwarf::LineTable::Read(sections);
    // Addresses the program may have set, and the ends of the address space.
    for (std::uint64_t address : {std::uint64_t{0}, std::uint64_t{1}, ~std::uint64_t{0}})
        table.Find(address);
    for (std::size_t at = 0; at + 8 <= sections.Line.size() && at < 256; ++at) {
        std::uint64_t address = 0;
        for (std::size_t i = 0; i < 8; ++i)
            address |= std::to_integer<std::uint64_t>(sections.Line[at + i]) << (8 * i);
        table.Find(address);
        table.Find(address + 1);
    }
    return 0;
}
