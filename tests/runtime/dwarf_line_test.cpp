#include "debug_info/dwarf_line.h"

#include <gtest/gtest.h>

#include "line_program_builder.h"

namespace cl::test {
namespace {

using dwarf::LineTable;
using dwarf::SourceLine;

struct Expected {
    std::uint64_t Address;
    std::optional<SourceLine> Line;
};

void ExpectLookups(const LineTable& table, const std::vector<Expected>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(table.Find(c.Address), c.Line) << "address 0x" << std::hex << c.Address;
}

// Two sequences with a gap between them, using every opcode that moves address or line.
LineProgram V4Program() {
    LineProgram p;
    p.SetAddress(0x1000)
        .Copy()         // 0x1000 a.cpp:1
        .Special(4, 2)  // 0x1004 a.cpp:3
        .AdvancePc(0x10)
        .AdvanceLine(7)
        .Copy()  // 0x1014 a.cpp:10
        .SetFile(2)
        .Special(2, 1)  // 0x1016 b.h:11
        .ConstAddPc()   // +17, no row
        .FixedAdvancePc(9)
        .Copy()  // 0x1030 b.h:11
        .AdvancePc(0x10)
        .EndSequence();  // ends at 0x1040
    p.SetAddress(0x3000)
        .AdvanceLine(99)
        .Copy()  // 0x3000 a.cpp:100
        .AdvancePc(8)
        .EndSequence();
    return p;
}

Bytes V4Unit() { return UnitV4({"/src"}, {{"a.cpp", 1}, {"/abs/b.h", 0}}, V4Program()); }

const std::vector<Expected> V4Lookups = {
    {0x0fff, std::nullopt},
    {0x1000, SourceLine{"/src/a.cpp", 1}},
    {0x1003, SourceLine{"/src/a.cpp", 1}},
    {0x1004, SourceLine{"/src/a.cpp", 3}},
    {0x1013, SourceLine{"/src/a.cpp", 3}},
    {0x1014, SourceLine{"/src/a.cpp", 10}},
    {0x1016, SourceLine{"/abs/b.h", 11}},
    {0x102f, SourceLine{"/abs/b.h", 11}},
    {0x103f, SourceLine{"/abs/b.h", 11}},
    {0x1040, std::nullopt},
    {0x2000, std::nullopt},
    {0x3000, SourceLine{"/src/a.cpp", 100}},
    {0x3007, SourceLine{"/src/a.cpp", 100}},
    {0x3008, std::nullopt},
};

TEST(DwarfLineTable, RunsVersion4Program) {
    const auto section = V4Unit();
    const auto table = LineTable::Read({section, {}, {}});
    EXPECT_EQ(table.UnitCount(), 1u);
    EXPECT_EQ(table.DamagedUnitCount(), 0u);
    ExpectLookups(table, V4Lookups);
}

// V4Program seen as functions: the one at 0x1000 has code of b.h inlined from 0x1016.
TEST(DwarfLineTable, FunctionsSeeInlinedCodeAndGapsAsTheirOwnLastLine) {
    const auto section = V4Unit();
    const auto table = LineTable::Read({section, {}, {}});
    struct Case {
        std::uint64_t Address, Begin, End;
        std::optional<SourceLine> Line;
    };
    const Case cases[] = {
        {0x1020, 0x1000, 0x1040, SourceLine{"/src/a.cpp", 10}},  // inlined: the last own line before it
        {0x1004, 0x1000, 0x1040, SourceLine{"/src/a.cpp", 3}},   // the function's own code, as it is
        {0x1020, 0x1016, 0x1040, SourceLine{"/abs/b.h", 11}},    // a function of b.h itself
        {0x2000, 0x1000, 0x2800, SourceLine{"/src/a.cpp", 10}},  // no line at the address: bridged
        {0x2004, 0x2000, 0x2800, std::nullopt},                  // a function without lines of its own
        {0x1004, 0x1010, 0x1040, std::nullopt},                  // the address lies before the function
        {0x3004, 0x3000, 0x3008, SourceLine{"/src/a.cpp", 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.FindInFunction(c.Address, c.Begin, c.End), c.Line)
            << std::hex << "0x" << c.Address << " in [0x" << c.Begin << ", 0x" << c.End << ")";
}

LineProgram V5Program() {
    LineProgram p;
    p.SetAddress(0x140001000)
        .SetFile(0)
        .AdvanceLine(41)
        .Copy()         // main.cpp:42
        .Special(5, 1)  // 0x140001005 main.cpp:43
        .SetFile(1)
        .Special(3, -3)  // 0x140001008 util.h:40
        .AdvancePc(8)
        .EndSequence();
    return p;
}

const std::vector<Expected> V5Lookups = {
    {0x140000fff, std::nullopt},
    {0x140001000, SourceLine{"/comp/main.cpp", 42}},
    {0x140001004, SourceLine{"/comp/main.cpp", 42}},
    {0x140001005, SourceLine{"/comp/main.cpp", 43}},
    {0x140001008, SourceLine{"include/util.h", 40}},
    {0x14000100f, SourceLine{"include/util.h", 40}},
    {0x140001010, std::nullopt},
};

struct V5Variant {
    const char* Name;
    std::uint64_t Form;
    bool Dwarf64;
};

class DwarfLineTableV5 : public testing::TestWithParam<V5Variant> {};

// File and directory numbers count from 0 in version 5, and paths come in several forms.
TEST_P(DwarfLineTableV5, ResolvesPathsOfEachForm) {
    const auto& v = GetParam();
    Bytes strings;
    const auto section = UnitV5(strings, {"/comp", "include"}, {{"main.cpp", 0}, {"util.h", 1}}, V5Program(),
                                v.Dwarf64, v.Form);
    const Bytes none;
    const auto table = LineTable::Read(
        {section, v.Form == FormLineStrp ? strings : none, v.Form == FormStrp ? strings : none});
    EXPECT_EQ(table.DamagedUnitCount(), 0u);
    ExpectLookups(table, V5Lookups);
}

INSTANTIATE_TEST_SUITE_P(Forms, DwarfLineTableV5,
                         testing::Values(V5Variant{"LineStrp", FormLineStrp, false},
                                         V5Variant{"LineStrp64", FormLineStrp, true},
                                         V5Variant{"Strp", FormStrp, false},
                                         V5Variant{"InlineString", FormString, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A static executable mixes units of both versions in one section.
TEST(DwarfLineTable, ReadsUnitsOfBothVersionsInOneSection) {
    Bytes lineStr;
    const auto v5 = UnitV5(lineStr, {"/comp", "include"}, {{"main.cpp", 0}, {"util.h", 1}}, V5Program());
    const auto section = Concat({V4Unit(), v5});
    const auto table = LineTable::Read({section, lineStr, {}});
    EXPECT_EQ(table.UnitCount(), 2u);
    ExpectLookups(table, V4Lookups);
    ExpectLookups(table, V5Lookups);
}

TEST(DwarfLineTable, EmptyOrMissingSectionFindsNothing) {
    const auto table = LineTable::Read({});
    EXPECT_EQ(table.UnitCount(), 0u);
    EXPECT_EQ(table.Find(0x1000), std::nullopt);
}

// --- damaged input ---------------------------------------------------------------------------

Bytes TwoUnits(Bytes& lineStr) {
    const auto v5 = UnitV5(lineStr, {"/comp", "include"}, {{"main.cpp", 0}, {"util.h", 1}}, V5Program());
    return Concat({V4Unit(), v5});
}

// Every cut of the section must read without a fault; a cut inside the second unit
// must leave the first unit's rows intact.
TEST(DwarfLineTableDamaged, EveryTruncationIsSafe) {
    Bytes lineStr;
    const auto full = TwoUnits(lineStr);
    const auto firstSize = V4Unit().size();
    for (std::size_t n = 0; n < full.size(); ++n) {
        const std::span<const std::byte> cut(full.data(), n);
        const auto table = LineTable::Read({cut, lineStr, {}});
        if (n >= firstSize) {
            ExpectLookups(table, V4Lookups);
        }
        if (n != firstSize && n != 0) {
            EXPECT_GE(table.DamagedUnitCount(), 1u) << "cut at " << n;
        }
        for (const auto& e : V5Lookups) {
            const auto found = table.Find(e.Address);
            EXPECT_FALSE(found && found->Line == 0) << "cut at " << n;
        }
    }
}

// Overwrites each byte with values that stress lengths, counts and LEB128 continuation.
// Damage in the second unit (past its length field) must never disturb the first.
TEST(DwarfLineTableDamaged, EveryByteOverwrittenIsSafe) {
    Bytes lineStr;
    const auto full = TwoUnits(lineStr);
    const auto secondBody = V4Unit().size() + 4;
    for (std::size_t i = 0; i < full.size(); ++i) {
        for (const std::uint8_t value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
            auto damaged = full;
            damaged[i] = std::byte{value};
            const auto table = LineTable::Read({damaged, lineStr, {}});
            if (i >= secondBody) {
                ExpectLookups(table, V4Lookups);
            }
            for (const std::uint64_t address : {0x1000ull, 0x1016ull, 0x140001000ull, 0x140001008ull}) {
                const auto found = table.Find(address);
                ASSERT_FALSE(found && found->Line == 0) << "byte " << i << " = " << int{value};
            }
        }
    }
}

struct DamageCase {
    const char* Name;
    Bytes Unit;                        // the damaged unit, read before a good version 4 unit
    std::optional<SourceLine> At5000;  // what the damaged unit still yields at 0x5000
    bool GoodUnitRead;                 // whether the good unit after it is still found
    std::size_t DamagedUnits;

    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.Name; }
};

Bytes WithHeaderByte(std::size_t offsetInHeader, std::uint8_t value) {
    LineProgram p;
    // A special opcode divides by the header's line range.
    p.SetAddress(0x5000).Copy().Special(2, 1).AdvancePc(4).EndSequence();
    auto unit = UnitV4({}, {{"x.cpp", 0}}, p);
    unit[4 + 2 + 4 + offsetInHeader] = std::byte{value};  // past length, version and header length
    return unit;
}

// A version 5 unit with one file field of `Form` (none if `Form` is 0).
Bytes V5WithFileForm(std::uint64_t form, std::uint64_t fileCount, const Bytes& entry) {
    Bytes h = HeaderStart();
    Append(h, 0, 1);   // no directory fields
    AppendUleb(h, 0);  // no directories
    Append(h, form != 0, 1);
    if (form != 0) {
        AppendUleb(h, 1);
        AppendUleb(h, form);
    }
    AppendUleb(h, fileCount);
    h.insert(h.end(), entry.begin(), entry.end());
    LineProgram p;
    p.SetAddress(0x5000).SetFile(0).Copy().AdvancePc(4).EndSequence();
    return Unit(5, h, p.Code);
}

Bytes ProgramUnit(const LineProgram& p) { return UnitV4({}, {{"x.cpp", 0}}, p); }

std::vector<DamageCase> DamageCases() {
    std::vector<DamageCase> cases;
    cases.push_back({"LineRangeZero", WithHeaderByte(4, 0), std::nullopt, true, 1});
    cases.push_back({"OpcodeBaseZero", WithHeaderByte(5, 0), std::nullopt, true, 1});
    {
        auto unit = WithHeaderByte(0, 1);
        unit[4] = std::byte{7};  // version 7
        cases.push_back({"UnknownVersion", unit, std::nullopt, true, 1});
    }
    {
        auto unit = WithHeaderByte(0, 1);
        unit[6] = std::byte{0xff};  // header length far past the unit
        cases.push_back({"HeaderLengthPastUnit", unit, std::nullopt, true, 1});
    }
    const Bytes offset = {std::byte{0}, std::byte{0x10}, std::byte{0}, std::byte{0}};
    cases.push_back({"UnknownForm", V5WithFileForm(0x25, 1, offset), std::nullopt, true, 1});
    cases.push_back({"HugeFileCount", V5WithFileForm(FormLineStrp, std::uint64_t{1} << 40, offset),
                     std::nullopt, true, 1});
    // Entries without fields take no bytes; a huge count of them must not keep the reader busy.
    cases.push_back(
        {"HugeCountOfEmptyEntries", V5WithFileForm(0, std::uint64_t{1} << 40, {}), std::nullopt, true, 1});
    cases.push_back(
        {"EntryCutShort", V5WithFileForm(FormLineStrp, 1, {std::byte{0}}), std::nullopt, true, 1});
    // A path offset outside .debug_line_str names no file, so its rows are dropped.
    cases.push_back(
        {"PathOffsetOutsideStrings", V5WithFileForm(FormLineStrp, 1, offset), std::nullopt, true, 0});
    {
        LineProgram p;
        p.SetAddress(0x5000).SetFile(9).Copy().AdvancePc(4).EndSequence();
        cases.push_back({"FileNumberOutOfRange", ProgramUnit(p), std::nullopt, true, 0});
    }
    {
        // Rows before the damage are kept.
        LineProgram p;
        p.SetAddress(0x5000).Copy().AdvancePc(4).Copy().Raw({0x00, 0x64, 0x02});
        cases.push_back({"ExtendedOpcodeRunsPastEnd", ProgramUnit(p), SourceLine{"x.cpp", 1}, true, 1});
    }
    {
        LineProgram p;
        p.SetAddress(0x5000)
            .Copy()
            .Raw({0x00, 0x0a, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9})
            .AdvancePc(4)
            .EndSequence();
        cases.push_back({"AddressOfNineBytes", ProgramUnit(p), std::nullopt, true, 1});
    }
    {
        LineProgram p;
        p.SetAddress(0x5000)
            .Raw({0x03, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f})
            .Copy()
            .AdvancePc(4)
            .EndSequence();
        cases.push_back({"OverlongLeb128", ProgramUnit(p), std::nullopt, true, 0});
    }
    {
        LineProgram p;
        p.SetAddress(0x5000).Copy().AdvancePc(4).Raw({0x01});  // no end_sequence
        cases.push_back({"MissingEndSequence", ProgramUnit(p), SourceLine{"x.cpp", 1}, true, 0});
    }
    cases.push_back({"EmptyUnit", Bytes(4, std::byte{0}), std::nullopt, true, 1});
    {
        Bytes unit;
        Append(unit, 0xfffffff0u, 4);  // reserved length value
        cases.push_back({"ReservedLength", unit, std::nullopt, false, 1});
    }
    {
        Bytes unit;
        Append(unit, 0xffffffffu, 4);
        Append(unit, std::uint64_t{1} << 62, 8);
        cases.push_back({"Dwarf64LengthPastSection", unit, std::nullopt, false, 1});
    }
    return cases;
}

class DwarfLineTableDamageCases : public testing::TestWithParam<DamageCase> {};

TEST_P(DwarfLineTableDamageCases, ReadsWhatCanBeTrusted) {
    const auto& c = GetParam();
    const auto section = Concat({c.Unit, V4Unit()});
    const auto table = LineTable::Read({section, {}, {}});
    EXPECT_EQ(table.Find(0x5000), c.At5000);
    EXPECT_EQ(table.Find(0x1000).has_value(), c.GoodUnitRead);
    if (c.GoodUnitRead) {
        ExpectLookups(table, V4Lookups);
    }
    EXPECT_EQ(table.DamagedUnitCount(), c.DamagedUnits);
}

INSTANTIATE_TEST_SUITE_P(Cases, DwarfLineTableDamageCases, testing::ValuesIn(DamageCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace cl::test
