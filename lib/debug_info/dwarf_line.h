#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cl::dwarf {

// The sections a line program refers to. Only `Line` is required; the string
// sections serve the string forms of version 5 file tables.
struct LineSections {
    std::span<const std::byte> Line;     // .debug_line
    std::span<const std::byte> LineStr;  // .debug_line_str
    std::span<const std::byte> Str;      // .debug_str
};

struct SourceLine {
    std::string File;
    std::uint32_t Line = 0;

    bool operator==(const SourceLine&) const = default;
};

// Address-to-line lookup built by running the line programs (DWARF versions
// 2 to 5, 32- and 64-bit format) of every unit in .debug_line. Damaged input
// never makes it read out of bounds: a unit whose header or program does not
// fit is dropped from the point of damage, and reading stops at a unit length
// that runs past the section, since the next unit cannot be found after it.
class LineTable {
public:
    static LineTable Read(const LineSections& sections);

    // The source line of the instruction at `address`, if a table covers it.
    std::optional<SourceLine> Find(std::uint64_t address) const;
    // The line at `address` as seen from the function whose code spans
    // [begin, end): the last line of the function's own file (that of its first
    // line) at or before `address`. In code that optimization inlined from
    // another file, that is the statement that made the inlined call; where a
    // build dropped the lines of other files, it bridges the gap they leave.
    std::optional<SourceLine> FindInFunction(std::uint64_t address, std::uint64_t begin,
                                             std::uint64_t end) const;

    // Every address range with its line, sorted by address.
    struct Row {
        std::uint64_t Begin;
        std::uint64_t End;
        const std::string& File;
        std::uint32_t Line;
    };
    std::vector<Row> Rows() const;

    std::size_t UnitCount() const noexcept { return units_; }
    // Units that were cut short or skipped because their bytes made no sense.
    std::size_t DamagedUnitCount() const noexcept { return damagedUnits_; }

private:
    struct Range {
        std::uint64_t Begin;
        std::uint64_t End;
        std::uint32_t File;  // index into files_
        std::uint32_t Line;
    };
    friend class UnitReader;

    // The range that holds `address`, or ranges_.end().
    std::vector<Range>::const_iterator RangeAt(std::uint64_t address) const;

    std::vector<Range> ranges_;
    std::vector<std::string> files_;
    std::size_t units_ = 0;
    std::size_t damagedUnits_ = 0;
};

}  // namespace cl::dwarf
