/*
 * Brings the headers of a PE image held in memory back in line after the contents of some debug
 * sections were replaced. FixImageHeaders first checks that each stored section really holds its
 * bytes, then walks the section table once to close the gaps in the address layout, and writes the
 * image size and the checksum last. Fields are patched straight into the caller's bytes through
 * U32 and PutU32, while addresses are worked out on the list of sections that the PE reader
 * returns.
 */
#include "image_headers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "debug_info/pe_file.h"

namespace cl::linesyms {

namespace {

constexpr std::size_t SectionHeaderSize = 40;
// These three offsets are the same in 32-bit and 64-bit optional headers, so the code needs no
// case for either.
constexpr std::size_t SectionAlignmentField = 32;  // offsets in the optional header
constexpr std::size_t SizeOfImageField = 56;
constexpr std::size_t CheckSumField = 64;
// IMAGE_SCN_CNT_INITIALIZED_DATA | IMAGE_SCN_MEM_DISCARDABLE | IMAGE_SCN_MEM_READ, as the
// linker marks its DWARF sections.
constexpr std::uint32_t DebugCharacteristics = 0x42000040;

// Reads little-endian from the highest byte down: 78 56 34 12 gives 0x12345678. There is no bounds
// check, so the caller must know that four bytes lie at `at`.
std::uint32_t U32(std::span<const std::byte> bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::to_integer<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

void PutU32(std::span<std::byte> bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::byte>(value >> (8 * i));
}

// With alignment 0x1000, 0x1234 becomes 0x2000 and 0x2000 stays. The 64-bit result lets the caller
// notice an end past 4 GiB instead of a wrapped one.
std::uint64_t AlignUp(std::uint64_t value, std::uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Debug data that nothing addresses by its place in memory, so it may move.
bool Movable(const pe::Section& section, std::span<const StoredSection> stored) {
    return section.Name.starts_with(".debug") ||
           std::any_of(stored.begin(), stored.end(),
                       [&](const StoredSection& s) { return s.Name == section.Name; });
}

}  // namespace

std::uint32_t ImageChecksum(std::span<const std::byte> image, std::size_t checksumOffset) {
    std::uint64_t sum = 0;
    const auto add = [&sum](std::uint32_t word) {
        sum += word;
        // Folds the carry back into the low 16 bits: 0xffff + 2 = 0x10001 becomes 2. One fold is
        // enough, as two 16-bit values add up to at most 0x1fffe.
        sum = (sum & 0xffff) + (sum >> 16);
    };
    for (std::size_t at = 0; at + 1 < image.size(); at += 2) {
        // The checksum field counts as zero, so its old value has no influence on the new one.
        if (at == checksumOffset || at == checksumOffset + 2) continue;
        add(std::to_integer<std::uint32_t>(image[at]) | std::to_integer<std::uint32_t>(image[at + 1]) << 8);
    }
    // An odd last byte counts as a word whose high byte is zero.
    if (image.size() % 2) add(std::to_integer<std::uint32_t>(image.back()));
    return static_cast<std::uint32_t>(sum + image.size());
}

// Returns an empty string on success, otherwise the message. Headers are patched as the checks
// proceed, so after an error the image may already be partly changed.
std::string FixImageHeaders(std::vector<std::byte>& image, std::span<const StoredSection> stored) {
    std::string error;
    const pe::FileView view{image.size(), [&image](std::uint64_t offset, std::span<std::byte> out) {
                                std::memcpy(out.data(), image.data() + offset, out.size());
                                return true;
                            }};
    const auto file = pe::PeFile::Open(view, error);
    if (!file) return error;

    // The reader has checked that these headers lie inside the file.
    const std::size_t peOffset = U32(image, 0x3c);
    // Skips the 4-byte signature and the 20-byte file header, whose field at 16 (20 from the
    // signature) gives the optional header's size.
    const std::size_t optionalOffset = peOffset + 24;
    const std::size_t optionalSize = std::to_integer<std::size_t>(image[peOffset + 20]) |
                                     std::to_integer<std::size_t>(image[peOffset + 21]) << 8;
    if (optionalSize < CheckSumField + 4)
        return "PE file: the optional header at offset " + Hex(optionalOffset) + " (" +
               std::to_string(optionalSize) + " bytes) has no checksum field";
    const std::size_t tableOffset = optionalOffset + optionalSize;
    const auto alignment = U32(image, optionalOffset + SectionAlignmentField);
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        return "PE file: section alignment " + Hex(alignment) + " at offset " +
               Hex(optionalOffset + SectionAlignmentField) + " is not a power of two";

    auto sections = file->Sections();
    for (const auto& s : stored) {
        const auto it = std::find_if(sections.begin(), sections.end(),
                                     [&](const pe::Section& section) { return section.Name == s.Name; });
        if (it == sections.end()) return "PE file: no section " + s.Name;
        const auto at = static_cast<std::size_t>(it - sections.begin());
        // The order matters: the subtraction cannot wrap once RawOffset is known to lie within the
        // image.
        const bool holds = s.Data.size() <= it->RawSize && it->RawOffset <= image.size() &&
                           s.Data.size() <= image.size() - it->RawOffset &&
                           std::equal(s.Data.begin(), s.Data.end(), image.begin() + it->RawOffset);
        if (!holds)
            return "PE file: section " + s.Name + " (header " + std::to_string(at + 1) + ", raw data at " +
                   Hex(it->RawOffset) + ", " + Hex(it->RawSize) + " bytes) does not hold the " +
                   std::to_string(s.Data.size()) + " bytes stored in it";
        // The size in memory becomes the exact length of the stored data, without file padding.
        // This can shorten the section's address range, which the next loop makes up for.
        it->VirtualSize = static_cast<std::uint32_t>(s.Data.size());
        PutU32(image, tableOffset + at * SectionHeaderSize + 36, DebugCharacteristics);
    }

    // Sections are adjacent in memory, in the order of the table.
    std::uint64_t next = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        auto& section = sections[i];
        // The first section keeps its address and anchors the rest. With alignment 0x1000, a
        // section at 0x5000 cut to 0x1200 bytes ends at 0x6200, so the next one must start at
        // 0x7000.
        if (i > 0 && section.VirtualAddress != next) {
            if (!Movable(section, stored))
                return "PE file: section " + section.Name + " at " + Hex(section.VirtualAddress) +
                       " would have to move to " + Hex(next) + ", but it is loaded";
            section.VirtualAddress = static_cast<std::uint32_t>(next);
        }
        // A virtual size of zero means that the raw size counts for the layout; the header still
        // keeps the zero.
        const auto size = section.VirtualSize ? section.VirtualSize : section.RawSize;
        next = AlignUp(std::uint64_t{section.VirtualAddress} + size, alignment);
        if (next > 0xffffffffu) return "PE file: section " + section.Name + " ends past 4 GiB";
        const auto header = tableOffset + i * SectionHeaderSize;
        PutU32(image, header + 8, section.VirtualSize);
        PutU32(image, header + 12, section.VirtualAddress);
    }
    if (!sections.empty()) PutU32(image, optionalOffset + SizeOfImageField, static_cast<std::uint32_t>(next));
    // Must stay the last write, because the sum covers every header field changed above.
    PutU32(image, optionalOffset + CheckSumField, ImageChecksum(image, optionalOffset + CheckSumField));
    return {};
}

}  // namespace cl::linesyms
