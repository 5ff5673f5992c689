// The line tables the shipped build writes in place of the compiler's: what
// the reader finds in them is what went in, with gaps bridged only inside a
// function.
#include "line_table_writer.h"

#include <gtest/gtest.h>

namespace cl::test {
namespace {

using dwarf::LineTable;
using dwarf::SourceLine;

TEST(LineTableWriter, ReadsBackTheRowsItWrote) {
    const std::string a = "src/a.cpp", header = "lib/core/x.h", top = "top.cpp";
    const std::vector<LineTable::Row> rows = {
        {0x140001000, 0x140001004, a, 10},     {0x140001004, 0x140001010, header, 5},
        {0x140001008, 0x14000100c, a, 99},  // overlaps the row before: left out
        {0x140001020, 0x140001030, a, 12},  // after a gap inside the function
        {0x140001030, 0x140001038, a, 12},  // the same line goes on
        {0x140201000, 0x140201008, top, 5000},
    };
    const std::vector<pe::FunctionRange> functions = {{0x140001000, 0x140001040}, {0x140201000, 0x140201010}};
    const auto section = linesyms::WriteLineTable(rows, functions);
    const auto table = LineTable::Read({section, {}, {}});
    EXPECT_EQ(table.UnitCount(), 1u);
    EXPECT_EQ(table.DamagedUnitCount(), 0u);

    const std::pair<std::uint64_t, std::optional<SourceLine>> lookups[] = {
        {0x140000fff, std::nullopt},          {0x140001000, SourceLine{a, 10}},
        {0x140001008, SourceLine{header, 5}}, {0x140001018, SourceLine{header, 5}},  // bridged
        {0x140001020, SourceLine{a, 12}},     {0x140001037, SourceLine{a, 12}},
        {0x140001038, std::nullopt},  // between functions
        {0x140200fff, std::nullopt},          {0x140201000, SourceLine{top, 5000}},
        {0x140201007, SourceLine{top, 5000}}, {0x140201008, std::nullopt},
    };
    for (const auto& [address, line] : lookups)
        EXPECT_EQ(table.Find(address), line) << std::hex << "0x" << address;
}

TEST(LineTableWriter, NoRowsMakeAnEmptyUnit) {
    const auto section = linesyms::WriteLineTable({}, {});
    const auto table = LineTable::Read({section, {}, {}});
    EXPECT_EQ(table.UnitCount(), 1u);
    EXPECT_EQ(table.DamagedUnitCount(), 0u);
    EXPECT_EQ(table.Find(0), std::nullopt);
}

}  // namespace
}  // namespace cl::test
