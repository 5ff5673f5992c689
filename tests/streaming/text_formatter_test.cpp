/*
 * Checks FormatFormText by the layout it makes, by whether a second pass leaves that layout alone,
 * and by whether the result still compiles to the same bytes. Three groups of cases feed one
 * parameterized test, which gets those bytes from Compile, that is, from ParseFormText followed by
 * WriteFormStream. The plain tests take their texts from PrintFormText, from the .form files under
 * the source directory and from malformed input, where the formatter's error is held against the
 * parser's. The tests share no state, so they can run in any order.
 */
#include "streaming/text_formatter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "streaming/binary_format.h"
#include "streaming/text_format.h"

namespace cl {
namespace {

using ::testing::HasSubstr;

// Two texts mean the same when their bytes match here, however they are spelled: 007 and 7 must
// agree. A text that does not parse throws out of this function, so callers pass text that the
// parser accepts.
std::vector<std::byte> Compile(const std::string& text) { return WriteFormStream(ParseFormText(text)); }

struct FormatCase {
    // Becomes the last part of the test's name, so it must be unique within its group and hold
    // just letters, digits and underscores, as GoogleTest requires.
    const char* Name;
    // Must parse, since the test compiles it as well as formatting it.
    std::string Text;
    // Compared character by character, the final newline included.
    std::string Formatted;
};

// GoogleTest finds this by argument-dependent lookup when it reports a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.Name; }

// Has no members of its own: the whole input of a run is the FormatCase from GetParam.
class FormatTest : public ::testing::TestWithParam<FormatCase> {};

// Each case: the layout it makes, that formatting it again changes
// nothing, and that both texts compile to the same bytes.
TEST_P(FormatTest, MakesTheLayoutAndKeepsTheStream) {
    const FormatCase& c = GetParam();
    // Kept in a variable because all three checks below start from it. They are EXPECTs, so one
    // run reports a wrong layout, an unstable one and a changed stream together.
    const std::string formatted = FormatFormText(c.Text);
    EXPECT_EQ(formatted, c.Formatted);
    // Matters most where the formatter cuts a value. Seventy x's become pieces of 62 and 8 joined
    // by a plus, and the second pass has to join them and cut at the same place again.
    EXPECT_EQ(FormatFormText(formatted), formatted) << "formatting again changes it";
    // Guards against an expected text that is itself wrong: if Formatted lost or altered a value
    // and the formatter agreed with it, the layout check would pass and this one would fail.
    EXPECT_EQ(Compile(formatted), Compile(c.Text)) << "the stream differs";
}

// Wraps property and child lines in a root object. The body brings its own indentation and must
// end in a newline, or the closing end would run into its last line. Form("  Left = 1\n") gives
// three lines: the header, the property and the end. Cases that test the header or the final end
// spell out the whole text instead.
std::string Form(const std::string& body) { return "object A: TA\n" + body + "end\n"; }

// Layout changes.
INSTANTIATE_TEST_SUITE_P(
    Layout, FormatTest,
    ::testing::Values(
        FormatCase{"Canonical", Form("  Left = 1\n  object B: TB\n  end\n"),
                   Form("  Left = 1\n  object B: TB\n  end\n")},
        FormatCase{"Indentation",
                   "object A: TA\n\tLeft = 1\n      Top = 2\n object B: TB\nWidth = 3\n      end\n   end",
                   Form("  Left = 1\n  Top = 2\n  object B: TB\n    Width = 3\n  end\n")},
        FormatCase{"Spacing",
                   "object   A:TA\n  Left=1\n  Top   =   2\n  Anchors=[ akLeft ,akTop,akRight ]\nend",
                   Form("  Left = 1\n  Top = 2\n  Anchors = [akLeft, akTop, akRight]\n")},
        FormatCase{"AllOnOneLine", "object A: TA Left = 1 object B: TB Top = 2 end end",
                   Form("  Left = 1\n  object B: TB\n    Top = 2\n  end\n")},
        FormatCase{
            "KeywordsAndBooleans",
            "OBJECT A: TA\n  X = TRUE\n  Y = false\n  Z = NIL\n  C = < ITEM End >\n  Object TB\n  END\nEnd\n",
            Form("  X = True\n  Y = False\n  Z = nil\n  C = <\n    item\n    end>\n  object TB\n  end\n")},
        FormatCase{"CrLfLines", "object A: TA\r\n  Left = 1 // px\r\nend\r\n", Form("  Left = 1 // px\n")},
        FormatCase{"ListsOnePerLine", Form("  Items = ( 'Blue' 'Red' ( 1 2 ) ( ) )\n"),
                   Form("  Items = (\n    'Blue'\n    'Red'\n    (\n      1\n      2\n    )\n    ()\n  )\n")},
        FormatCase{"Collections",
                   Form("  Cols = < item [ +3 ] W = 40 T = ( 'x' ) end item end >\n  Empty = < >\n"),
                   Form("  Cols = <\n    item [3]\n      W = 40\n      T = (\n        'x'\n      )\n    end\n"
                        "    item\n    end>\n  Empty = <>\n")},
        FormatCase{"BinaryInRowsOf32Bytes",
                   Form("  Data = { 0a1b 2C\n 3d }\n  None = {}\n  Long = {" + std::string(66, 'f') + "}\n"),
                   Form("  Data = {\n    0A1B2C3D\n  }\n  None = {}\n  Long = {\n    " +
                        std::string(64, 'F') + "\n    FF\n  }\n")},
        FormatCase{"BlankLinesKeptOnceWithinABlock",
                   "\n\nobject A: TA\n\n  Left = 1\n\n\n  Top = 2\n\n  object B: TB\n\n  end\n\nend\n\n",
                   Form("  Left = 1\n\n  Top = 2\n\n  object B: TB\n  end\n")},
        FormatCase{"BlankLinesKeptOnceBetweenListItems",
                   Form("  Items = (\n\n    'Blue'\n\n\n    'Red'\n    'Green'\n\n  )\n"),
                   Form("  Items = (\n    'Blue'\n\n    'Red'\n    'Green'\n  )\n")},
        FormatCase{"BlankLinesKeptOnceBetweenCollectionItems",
                   Form("  Cols = <\n\n    item\n      W = 1\n    end\n\n\n    item\n    end\n"
                        "    item\n    end\n\n  >\n"),
                   Form("  Cols = <\n    item\n      W = 1\n    end\n\n    item\n    end\n    item\n"
                        "    end>\n")}),
    [](const auto& info) { return std::string(info.param.Name); });

// Values: each is spelled as the printer spells it, and means what it meant.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatTest,
    ::testing::Values(
        FormatCase{"QuotesAsDoubledQuotes", Form("  S = 'It'#39's'\n  T = ''''\n  U = #39\n"),
                   Form("  S = 'It''s'\n  T = ''''\n  U = ''''\n")},
        FormatCase{"PrintableCodesBetweenQuotes", Form("  S = #65#66'c'\n  E = ''\n"),
                   Form("  S = 'ABc'\n  E = ''\n")},
        FormatCase{"ControlCodesStayCodes", Form("  S = 'a'#13#10'b'#9\n  T = #0\n"),
                   Form("  S = 'a'#13#10'b'#9\n  T = #0\n")},
        // UTF-8 between quotes is a string of UTF-8; a code above 127 makes a
        // wide one, which keeps its codes: the two differ in the stream.
        FormatCase{"NonAsciiKeepsItsKind", Form("  U = 'Привет'\n  W = #1055'ривет'\n  V = #1055#1088\n"),
                   Form("  U = 'Привет'\n  W = #1055#1088#1080#1074#1077#1090\n  V = #1055#1088\n")},
        FormatCase{
            "LongStringSplitWithPlus",
            Form(
                "  S = 'The quick brown fox jumps over the lazy dog, then naps in the warm afternoon sun'\n"),
            Form("  S = 'The quick brown fox jumps over the lazy dog, then naps in the ' +\n"
                 "    'warm afternoon sun'\n")},
        // A space in its second half is no reason to cut a string that fits.
        FormatCase{"StringThatFitsStaysWhole",
                   Form("  Caption = 'Pick a colour, then press Show to see it.'\n"),
                   Form("  Caption = 'Pick a colour, then press Show to see it.'\n")},
        FormatCase{"SplitStringRejoined", Form("  S = 'ab' +\n  'cd' + #13#10 +\n 'ef'\n"),
                   Form("  S = 'abcd'#13#10'ef'\n")},
        FormatCase{"LongWordSplitAtTheWidth", Form("  S = '" + std::string(70, 'x') + "'\n"),
                   Form("  S = '" + std::string(62, 'x') + "' +\n    'xxxxxxxx'\n")},
        FormatCase{"LongWideStringStaysWide", Form("  S = #1055'" + std::string(70, 'y') + "'\n"),
                   Form("  S = #1055'" + std::string(57, 'y') + "' +\n    '" + std::string(13, 'y') + "'\n")},
        FormatCase{"LongStringInAList",
                   Form("  Items = ('" + std::string(40, 'a') + " " + std::string(40, 'b') + "')\n"),
                   Form("  Items = (\n    '" + std::string(40, 'a') + " ' +\n      '" + std::string(40, 'b') +
                        "'\n  )\n")},
        FormatCase{"Integers", Form("  A = +5\n  B = -12\n  C = 007\n  D = -9223372036854775808\n"),
                   Form("  A = 5\n  B = -12\n  C = 7\n  D = -9223372036854775808\n")},
        FormatCase{"Floats",
                   Form("  A = 1.50\n  B = 1E3\n  C = -0.0\n  D = 0.25S\n  E = 2.5F\n  F = 45000.5D\n  G = "
                        "12.3400C\n  H = -1.5e-10\n"),
                   Form("  A = 1.5\n  B = 1000.0\n  C = -0.0\n  D = 0.25s\n  E = 2.5f\n  F = 45000.5d\n  G = "
                        "12.34c\n  H = -1.5e-10\n")},
        FormatCase{"IdentifiersKeepTheirCase",
                   Form("  onclick = button1CLICK\n  Items.Strings = ()\n  K = [ ]\n"),
                   Form("  onclick = button1CLICK\n  Items.Strings = ()\n  K = []\n")},
        FormatCase{"NestedAndUnnamedObjects", "object A: TA object TP object C: TC Left = -1 end end end",
                   Form("  object TP\n    object C: TC\n      Left = -1\n    end\n  end\n")}),
    [](const auto& info) { return std::string(info.param.Name); });

// Comments stay, each where it was written.
INSTANTIATE_TEST_SUITE_P(
    Comments, FormatTest,
    ::testing::Values(
        FormatCase{"TrailingAndOwnLine",
                   "// The window.\n\n// Second paragraph.\nobject A: TA   // the root\n  // position\n"
                   "    Left = 1   //px  \n  Top = 2\nend\n// after\n",
                   "// The window.\n\n// Second paragraph.\nobject A: TA // the root\n  // position\n"
                   "  Left = 1 //px\n  Top = 2\nend\n// after\n"},
        FormatCase{"BeforeEndBelongsToTheBlock", Form("  object B: TB\n  Left = 1\n// last of B\n  end\n"),
                   Form("  object B: TB\n    Left = 1\n    // last of B\n  end\n")},
        FormatCase{
            "InAList",
            Form("  Items = ( // the choices\n 'Blue' // first\n // next\n 'Red'\n // none after\n )\n"),
            Form("  Items = ( // the choices\n    'Blue' // first\n    // next\n    'Red'\n    // none "
                 "after\n  )\n")},
        FormatCase{"InACollection", Form("  C = < item // one\n W = 1 // width\n end // closed\n >\n"),
                   Form("  C = <\n    item // one\n      W = 1 // width\n    end // closed\n  >\n")},
        // A comment ends its line, so what follows it goes on a continuation line.
        FormatCase{
            "WhereTheLayoutRunsOn",
            Form("  Anchors = [akLeft, // why\n akTop]\n  Left = // px\n 5\n  Top =\n // alone\n 6\n"),
            Form("  Anchors = [akLeft, // why\n    akTop]\n  Left = // px\n    5\n  Top =\n    // alone\n"
                 "    6\n")},
        FormatCase{"InAnObjectHeader", "object // root\n A: TA\nend\n", "object // root\n  A: TA\nend\n"},
        FormatCase{"WithinValuesMovesAfterThem",
                   Form("  S = 'a' + // split\n 'b'\n  D = {0A // first byte\n 0B}\n  Top = 1\n"),
                   Form("  S = 'ab'\n  // split\n  D = {\n    0A0B\n  }\n  // first byte\n  Top = 1\n")},
        FormatCase{"TextOfCommentsKept", Form("  Left = 1 //\xD0\x9F \t 'x' // {\n  //\n"),
                   Form("  Left = 1 //\xD0\x9F \t 'x' // {\n  //\n")}),
    [](const auto& info) { return std::string(info.param.Name); });

// What the printer writes is already in the layout: a description without
// comments formats as it decompiles.
TEST(FormatFormText, MatchesThePrinter) {
    FormObject form{"TX", "X", {}, {}, 0};
    // Covers the kinds of value whose layout has branches: empty and nested lists, a set and
    // binary data inside a list, and collection items with and without an index. The wide string
    // is one two-byte UTF-8 character followed by 100 letters, too long for one line.
    form.Properties = {
        {"List", FormList{FormList{}, FormList{1, "x"}, FormSet{{"a", "b"}}, FormBinary{{1, 2}}}, 0},
        {"Wide", FormWideString{"\xD0\x9F" + std::string(100, 'z')}, 0},
        {"Items", FormCollection{{FormCollectionItem{2, {{"A", 1, 0}}}, FormCollectionItem{}}}, 0},
        {"Amount", FormCurrency{-15}, 0},
        {"When", FormDate{45000.25}, 0},
    };
    // Inside quotes each of these 300 quotes is written twice, so the text is 600 characters long
    // and has to be split. A cut between the two halves of a pair would break the literal.
    form.Children.push_back(FormObject{"TY", "", {{"Long", std::string(300, '\''), 0}}, {}, 0});
    // The printer's output serves as the expected text, so a layout rule changed in the printer or
    // the formatter alone makes this fail.
    const std::string printed = PrintFormText(form);
    EXPECT_EQ(FormatFormText(printed), printed);
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps carriage returns in the text. In text mode Windows would drop them before
    // the formatter saw them.
    std::ifstream in(path, std::ios::binary);
    // An EXPECT, because ASSERT macros need a function that returns void. After a failed open the
    // failure is recorded and an empty string is returned.
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every description of the tree: the programs', the tests' and the fuzzers' seeds.
TEST(FormatFormText, KeepsTheStreamOfEveryDescription) {
    const std::filesystem::path source = CL_SOURCE_DIR;
    std::size_t seen = 0;
    // Each of these folders has to exist: the directory iterator throws on a missing one, which
    // fails the test.
    for (const char* folder : {"src", "examples", "tests", "fuzz/corpus"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
            if (entry.path().extension() != ".form") continue;
            // Counted before parsing, so damaged descriptions count as found too.
            ++seen;
            // Adds the path to any failure in this iteration, since the checks below do not name
            // the file.
            SCOPED_TRACE(entry.path().string());
            const std::string text = ReadFile(entry.path());
            try {
                // Used as a filter, with the result dropped. The formatter is called outside this
                // try on purpose: if it rejected a text that the parser accepts, the exception
                // would fail the test instead of skipping the file.
                ParseFormText(text);
            } catch (const EFormSyntaxError&) {
                continue;  // a damaged description kept for a test of errors
            }
            const std::string formatted = FormatFormText(text, entry.path().string());
            // There is no expected layout for these files, so they are held to the two rules that
            // fit any text: the same stream, and no change on a second pass.
            EXPECT_EQ(Compile(formatted), Compile(text));
            EXPECT_EQ(FormatFormText(formatted), formatted);
        }
    }
    // Without this the test would pass with nothing checked if the folders held no descriptions.
    EXPECT_GT(seen, 0u) << "no description found under " << source;
}

TEST(FormatFormText, ReportsMalformedTextAsTheParserDoes) {
    // The first text has a bracket where a value belongs; the second ends a string with a plus
    // that nothing follows.
    for (const char* text : {"object A: TA\n  Left = )\nend\n", "object A: TA\n  S = 'a' +\nend\n"}) {
        try {
            FormatFormText(text, "bad.form");
            // Reached when nothing was thrown. It records the failure and lets the loop go on to
            // the next text.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const EFormSyntaxError& error) {
            // Nested in the handler so that both errors are at hand for the comparison.
            try {
                ParseFormText(text, "bad.form");
                ADD_FAILURE() << "the parser accepts: " << text;
            } catch (const EFormSyntaxError& parsed) {
                // Whole messages are compared, position included, so both calls must be given the
                // same file name.
                EXPECT_EQ(error.Message(), parsed.Message());
            }
            EXPECT_THAT(error.Message(), HasSubstr("bad.form:2:"));
        }
    }
}

}  // namespace
}  // namespace cl
