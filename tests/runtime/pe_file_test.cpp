#include "debug_info/pe_file.h"

#include <gtest/gtest.h>

#include <string>

#include "debug_info/pe_debug_info.h"
#include "line_program_builder.h"
#include "pe_image_builder.h"

namespace cl::test {
namespace {

using pe::PeFile;

Bytes Filled(std::size_t size, std::uint8_t value) { return Bytes(size, std::byte{value}); }

// Looks like a function symbol, so a reader that fails to skip it would list it.
Bytes AuxRecordLookingLikeSymbol() {
    Bytes aux(18);
    aux[0] = std::byte{'b'};
    aux[1] = std::byte{'o'};
    aux[2] = std::byte{'g'};
    Put(aux, 12, 1, 2);
    Put(aux, 14, 0x20, 2);
    Put(aux, 16, 2, 1);
    return aux;
}

PeImageBuilder SampleImage() {
    PeImageBuilder b;
    b.Sections = {{".text", 0x1000, Filled(0x40, 0x90)},
                  {".debug_line", 0x8000, Filled(0x21, 0x11)},
                  {".debug_line_str", 0x9000, Filled(0x3, 0x22)}};
    b.Symbols = {{"_ZN2cl3FooEv", 0x10, 1, 0x20, 2, {}},
                 {"main", 0x0, 1, 0x20, 2, {}},
                 {"static_helper", 0x30, 1, 0x20, 3, {AuxRecordLookingLikeSymbol()}},
                 {"gData", 0x20, 1, 0x00, 2, {}},     // data, not a function
                 {"imported", 0x0, 0, 0x20, 2, {}},   // undefined
                 {"absolute", 0x5, -1, 0x20, 2, {}},  // absolute
                 {"far", 0x0, 9, 0x20, 2, {}}};       // section number out of range
    return b;
}

struct ImageVariant {
    const char* Name;
    bool Pe32Plus;
    std::uint64_t ImageBase;
};

class PeFileHeaders : public testing::TestWithParam<ImageVariant> {};

TEST_P(PeFileHeaders, ReadsBaseAndSectionsWithLongNames) {
    auto b = SampleImage();
    b.Pe32Plus = GetParam().Pe32Plus;
    b.ImageBase = GetParam().ImageBase;
    const auto file = b.Build();
    std::string error;
    const auto image = PeFile::Open(ViewOf(file), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->ImageBase(), GetParam().ImageBase);
    ASSERT_EQ(image->Sections().size(), 3u);
    EXPECT_EQ(image->Sections()[0].Name, ".text");
    EXPECT_EQ(image->Sections()[2].Name, ".debug_line_str");
    const auto* line = image->FindSection(".debug_line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->VirtualAddress, 0x8000u);
    // Only the section's own bytes, not the padding to the file alignment.
    EXPECT_EQ(image->ReadSection(*line), Filled(0x21, 0x11));
    EXPECT_EQ(image->FindSection(".debug_str"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, PeFileHeaders,
                         testing::Values(ImageVariant{"Pe32Plus", true, 0x140000000},
                                         ImageVariant{"Pe32", false, 0x400000}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PeFile, ListsDefinedFunctionSymbolsByAddress) {
    const auto file = SampleImage().Build();
    std::string error;
    const auto image = PeFile::Open(ViewOf(file), error);
    ASSERT_TRUE(image) << error;
    const auto symbols = image->FunctionSymbols();
    std::vector<std::pair<std::uint64_t, std::string>> found;
    for (const auto& s : symbols)
        found.emplace_back(s.Address, s.Name);
    const std::vector<std::pair<std::uint64_t, std::string>> expected = {
        {0x140001000, "main"}, {0x140001010, "_ZN2cl3FooEv"}, {0x140001030, "static_helper"}};
    EXPECT_EQ(found, expected);
}

TEST(PeFile, RelocationShiftsBackToPreferredBase) {
    struct Case {
        std::uint64_t Address, ActualBase, PreferredBase, Expected;
    };
    const Case cases[] = {
        {0x7ff612341234, 0x7ff612340000, 0x140000000, 0x140001234},  // moved up, as on Windows with ASLR
        {0x10001234, 0x10000000, 0x140000000, 0x140001234},          // moved down
        {0x140001234, 0x140000000, 0x140000000, 0x140001234},        // not moved, as under Wine
        {0x401010, 0x400000, 0x400000, 0x401010},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pe::ToPreferredAddress(c.Address, c.ActualBase, c.PreferredBase), c.Expected)
            << std::hex << c.Address;
}

// The whole chain on a synthetic image: sections by long name, line program, symbols.
TEST(PeDebugInfo, ResolvesFunctionFileAndLine) {
    Bytes lineStr;
    LineProgram program;
    program.SetAddress(0x140001010)
        .SetFile(1)
        .AdvanceLine(19)
        .Copy()         // unit1.cpp:20
        .Special(6, 2)  // 0x140001016 unit1.cpp:22
        .AdvancePc(10)
        .EndSequence();
    PeImageBuilder b;
    b.Sections = {{".text", 0x1000, Filled(0x40, 0x90)},
                  {".debug_line", 0x8000,
                   UnitV5(lineStr, {"/proj", "/proj/src"}, {{"main.cpp", 0}, {"unit1.cpp", 1}}, program)},
                  {".debug_line_str", 0x9000, lineStr}};
    b.Symbols = {{"_ZN6TForm112Button1ClickEPN2cl7TObjectE", 0x10, 1, 0x20, 2, {}},
                 {"main", 0x0, 1, 0x20, 2, {}}};
    const auto file = b.Build();
    std::string error;
    const auto image = PeFile::Open(ViewOf(file), error);
    ASSERT_TRUE(image) << error;
    const auto info = pe::DebugInfo::Load(*image);

    const auto frame = info.Resolve(0x140001017);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Function, "_ZN6TForm112Button1ClickEPN2cl7TObjectE");  // as the symbol table has it
    EXPECT_EQ(frame->File, "/proj/src/unit1.cpp");
    EXPECT_EQ(frame->Line, 22u);
    EXPECT_EQ(info.Resolve(0x140001010)->Line, 20u);
    EXPECT_FALSE(info.Resolve(0x140001008));  // in main, but no line table covers it
    EXPECT_FALSE(info.Resolve(0x140001020));
}

// With an exception table, a function's own lines bridge the gaps that lines of
// other files, dropped from the build, leave; a function without a symbol or
// lines of its own takes nothing from the function before it.
TEST(PeDebugInfo, ExceptionTableBoundsEachFunction) {
    Bytes lineStr;
    LineProgram program;
    program.SetAddress(0x140001010)
        .SetFile(0)
        .AdvanceLine(19)
        .Copy()         // unit1.cpp:20
        .Special(6, 2)  // 0x140001016 unit1.cpp:22
        .AdvancePc(4)
        .EndSequence();  // the rest of the function had only lines of other files
    Bytes pdata;
    for (const std::uint32_t rva : {0x1010u, 0x1030u, 0x2000u, 0x1030u, 0x1040u, 0x2000u})
        Append(pdata, rva, 4);
    PeImageBuilder b;
    b.Sections = {{".text", 0x1000, Filled(0x40, 0x90)},
                  {".pdata", 0x3000, pdata},
                  {".debug_line", 0x8000, UnitV5(lineStr, {"/proj"}, {{"unit1.cpp", 0}}, program)},
                  {".debug_line_str", 0x9000, lineStr}};
    b.Symbols = {{"_ZN2cl3FooEv", 0x10, 1, 0x20, 2, {}}};
    const auto file = b.Build();
    std::string error;
    const auto image = PeFile::Open(ViewOf(file), error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->FunctionRanges().size(), 2u);
    const auto info = pe::DebugInfo::Load(*image);

    const auto bridged = info.Resolve(0x140001024);
    ASSERT_TRUE(bridged);
    EXPECT_EQ(bridged->Function, "_ZN2cl3FooEv");
    EXPECT_EQ(bridged->Line, 22u);
    EXPECT_FALSE(info.Resolve(0x140001034));  // the next function: no symbol, no line of its own
}

// The names the build stores take the place of the symbol table's; lines that
// do not read as "<hex offset> <name>", or come out of order, are skipped.
TEST(PeDebugInfo, StoredFunctionNamesTakeThePlaceOfSymbols) {
    Bytes lineStr;
    LineProgram program;
    program.SetAddress(0x140001010)
        .SetFile(0)
        .AdvanceLine(19)
        .Copy()  // unit1.cpp:20
        .AdvancePc(0x20)
        .Special(0, 2)  // 0x140001030 unit1.cpp:22
        .AdvancePc(4)
        .EndSequence();
    const std::string names =
        "1000 main\n"
        "zz not an offset\n"
        "1010 TForm1::Button1Click\n"
        "1008 out of order\n"
        "1020\n"
        "1030 cl::Foo\n";
    Bytes stored;
    for (const char c : names)
        stored.push_back(static_cast<std::byte>(c));
    PeImageBuilder b;
    b.Sections = {{".text", 0x1000, Filled(0x40, 0x90)},
                  {".debug_line", 0x8000, UnitV5(lineStr, {"/proj"}, {{"unit1.cpp", 0}}, program)},
                  {".debug_line_str", 0x9000, lineStr},
                  {".fnames", 0xa000, stored}};
    b.Symbols = {{"_ZN6TForm112Button1ClickEPN2cl7TObjectE", 0x10, 1, 0x20, 2, {}}};
    const auto file = b.Build();
    std::string error;
    const auto image = PeFile::Open(ViewOf(file), error);
    ASSERT_TRUE(image) << error;
    const auto info = pe::DebugInfo::Load(*image);

    const auto frame = info.Resolve(0x140001012);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Function, "TForm1::Button1Click");
    EXPECT_EQ(frame->Line, 20u);
    const auto last = info.Resolve(0x140001031);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Function, "cl::Foo");
    EXPECT_EQ(last->Line, 22u);
}

// --- damaged input ---------------------------------------------------------------------------

struct HeaderDamage {
    const char* Name;
    void (*Damage)(Bytes& file, const PeLayout& layout);
    const char* Error;  // what the message must name

    friend void PrintTo(const HeaderDamage& c, std::ostream* os) { *os << c.Name; }
};

const HeaderDamage HeaderDamages[] = {
    {"TooShort", [](Bytes& f, const PeLayout&) { f.resize(10); }, "DOS header"},
    {"NoMz", [](Bytes& f, const PeLayout&) { f[0] = std::byte{'X'}; }, "\"MZ\" signature"},
    {"PeOffsetPastEnd", [](Bytes& f, const PeLayout&) { Put(f, 0x3c, 0xfffffff0, 4); },
     "PE header at offset 0xfffffff0"},
    {"NoPeSignature", [](Bytes& f, const PeLayout& l) { f[l.PeHeader] = std::byte{'X'}; },
     "\"PE\" signature at offset 0x80"},
    {"OptionalHeaderPastEnd", [](Bytes& f, const PeLayout& l) { Put(f, l.PeHeader + 20, 0xffff, 2); },
     "optional header"},
    {"UnknownMagic", [](Bytes& f, const PeLayout& l) { Put(f, l.OptionalHeader, 0x999, 2); }, "magic 0x999"},
    {"TooManySections", [](Bytes& f, const PeLayout& l) { Put(f, l.PeHeader + 6, 0xffff, 2); },
     "table of 65535 sections"},
    {"SymbolTablePastEnd", [](Bytes& f, const PeLayout& l) { Put(f, l.PeHeader + 12, 0x7fffffff, 4); },
     "COFF string table"},
    {"StringTableSizePastEnd", [](Bytes& f, const PeLayout& l) { Put(f, l.StringTable, 0xfffffff0, 4); },
     "runs past the end"},
    {"LongNameOutsideStrings",
     [](Bytes& f, const PeLayout& l) {
         const std::string bad = "/99999";
         for (std::size_t c = 0; c < bad.size(); ++c)
             f[l.SectionTable + 40 + c] = static_cast<std::byte>(bad[c]);
     },
     "section 2 names offset 99999"},
};

class PeFileDamaged : public testing::TestWithParam<HeaderDamage> {};

TEST_P(PeFileDamaged, NamesWhatIsWrong) {
    PeLayout layout;
    auto file = SampleImage().Build(&layout);
    GetParam().Damage(file, layout);
    std::string error;
    EXPECT_FALSE(PeFile::Open(ViewOf(file), error));
    EXPECT_NE(error.find(GetParam().Error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, PeFileDamaged, testing::ValuesIn(HeaderDamages),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PeFileDamaged, SectionDataOutsideFileReadsEmpty) {
    PeLayout layout;
    auto file = SampleImage().Build(&layout);
    Put(file, layout.SectionTable + 40 + 20, 0xfffff000, 4);  // .debug_line's raw data pointer
    std::string error;
    const auto image = PeFile::Open(ViewOf(file), error);
    ASSERT_TRUE(image) << error;
    EXPECT_TRUE(image->ReadSection(*image->FindSection(".debug_line")).empty());
    EXPECT_EQ(image->FunctionSymbols().size(), 3u);
}

// Every cut either fails with a message or yields an image whose parts read safely.
TEST(PeFileDamaged, EveryTruncationIsSafe) {
    const auto full = SampleImage().Build();
    for (std::size_t n = 0; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        std::string error;
        const auto image = PeFile::Open(ViewOf(cut), error);
        if (!image) {
            EXPECT_FALSE(error.empty()) << "cut at " << n;
            continue;
        }
        for (const auto& section : image->Sections())
            EXPECT_LE(image->ReadSection(section).size(), n);
        EXPECT_LE(image->FunctionSymbols().size(), 3u);
        // The line section holds no valid unit, so nothing resolves, whatever survived the cut.
        EXPECT_FALSE(pe::DebugInfo::Load(*image).Resolve(0x140001010)) << "cut at " << n;
    }
}

}  // namespace
}  // namespace cl::test
