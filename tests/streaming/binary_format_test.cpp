/*
 * Checks the binary form stream in both directions against hand-written bytes, trees and texts.
 * The first tests compile src/unit1.form from its text and compare size, tree, leading bytes and
 * offsets with a table. The next group puts one value at a time into a minimal object and follows
 * it from tree to bytes, from bytes to tree and through the text form. The last group feeds the
 * reader truncated, altered or over-nested streams and expects an EStreamError with the right
 * offset. Helpers build the streams byte by byte, so the expected encoding never comes from the
 * writer under test.
 */
#include "streaming/binary_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "core/exceptions.h"
#include "stream_bytes.h"
#include "streaming/text_format.h"

namespace cl {
namespace {

using ::testing::HasSubstr;

// Binary mode keeps line ends as they are in the file. A file that can't be opened is reported by
// EXPECT_TRUE, since the ASSERT macros can't be used in a function that returns a value; the
// function then goes on and returns an empty string.
std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(CL_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Goes from text to tree to bytes on each call, so a test may alter its own copy of the stream
// without touching another test's.
std::vector<std::byte> CompileUnit1() {
    return WriteFormStream(ParseFormText(ReadSource("src/unit1.form"), "unit1.form"));
}

// ---- The main window's description against its tables -----------------------

FormIdent Id(std::string name) { return FormIdent{std::move(name)}; }

// The tree that src/unit1.form must decode to, written by hand. The order of properties and
// children counts, because the comparison goes by index. Offsets are left at 0 although decoded
// ones are not (the root's is 4), so comparing the two trees relies on equality leaving Offset
// out. A change to the form file needs the same change here.
FormObject Unit1Tables() {
    FormObject form{"TForm1", "Form1", {}, {}, 0};
    form.Properties = {{"Left", 350},        {"Height", 240},      {"Top", 216},
                       {"Width", 320},       {"Caption", "Form1"}, {"ClientHeight", 240},
                       {"ClientWidth", 320}, {"LCLVersion", "1.3"}};
    FormObject button1{"TButton", "Button1", {}, {}, 0};
    button1.Properties = {{"Left", 16},
                          {"Height", 25},
                          {"Top", 176},
                          {"Width", 115},
                          {"Caption", "Enabled=false"},
                          {"OnClick", Id("Button1Click")},
                          {"TabOrder", 0}};
    FormObject group{"TRadioGroup", "Radiogroup1", {}, {}, 0};
    group.Properties = {{"Left", 50},
                        {"Height", 105},
                        {"Top", 28},
                        {"Width", 185},
                        {"AutoFill", true},
                        {"Caption", "Radiogroup1"},
                        {"ChildSizing.LeftRightSpacing", 6},
                        {"ChildSizing.EnlargeHorizontal", Id("crsHomogenousChildResize")},
                        {"ChildSizing.EnlargeVertical", Id("crsHomogenousChildResize")},
                        {"ChildSizing.ShrinkHorizontal", Id("crsScaleChilds")},
                        {"ChildSizing.ShrinkVertical", Id("crsScaleChilds")},
                        {"ChildSizing.Layout", Id("cclLeftToRightThenTopToBottom")},
                        {"ChildSizing.ControlsPerLine", 1},
                        {"ClientHeight", 80},
                        {"ClientWidth", 181},
                        {"Items.Strings", FormList{"Blue", "Red"}},
                        {"TabOrder", 1}};
    FormObject button2{"TButton", "Button2", {}, {}, 0};
    button2.Properties = {{"Left", 184},
                          {"Height", 25},
                          {"Top", 176},
                          {"Width", 128},
                          {"Caption", "Enabled=true"},
                          {"OnClick", Id("Button2Click")},
                          {"TabOrder", 2}};
    // Stream order, which here is also the TabOrder: 0, 1 and 2.
    form.Children = {button1, group, button2};
    return form;
}

// Notices what a comparison of trees can't: a value written with a wider tag than needed decodes
// to the same tree but makes the stream longer.
TEST(Unit1Form, CompilesToExactly791Bytes) { EXPECT_EQ(CompileUnit1().size(), 791u); }

TEST(Unit1Form, DecodedStreamMatchesTheTables) {
    FormObject decoded = ReadFormStream(CompileUnit1());
    FormObject expected = Unit1Tables();

    // Compare piece by piece first, so that a difference names its place.
    EXPECT_EQ(decoded.ClassName, "TForm1");
    EXPECT_EQ(decoded.Name, "Form1");
    // ASSERT rather than EXPECT, because the loop indexes three children in both trees.
    ASSERT_EQ(decoded.Children.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const FormObject& child = decoded.Children[i];
        EXPECT_EQ(child.ClassName, expected.Children[i].ClassName);
        EXPECT_EQ(child.Name, expected.Children[i].Name);
        EXPECT_TRUE(child.Children.empty());
        // Stops before the inner loop could index past the end of the shorter property list.
        ASSERT_EQ(child.Properties.size(), expected.Children[i].Properties.size()) << child.Name;
        for (std::size_t p = 0; p < child.Properties.size(); ++p) {
            EXPECT_EQ(child.Properties[p].Name, expected.Children[i].Properties[p].Name) << child.Name;
            EXPECT_TRUE(child.Properties[p].Value == expected.Children[i].Properties[p].Value)
                << child.Name << "." << child.Properties[p].Name;
        }
    }
    // Also covers what the steps above leave out, the properties of the root itself.
    EXPECT_TRUE(decoded == expected);
}

// Spells out the start of the stream by hand: the signature, the root's class and object names,
// each behind a length byte, then the first two properties as name, tag and little-endian value.
// 350 is 0x015E, so its bytes are 5E 01.
TEST(Unit1Form, UsesTheSmallestTags) {
    std::vector<std::byte> stream = CompileUnit1();
    Bytes head;
    head << "TPF0";
    head.Short("TForm1").Short("Form1");
    head.Short("Left") << 3 << 0x5E << 0x01;    // 350 needs int16
    head.Short("Height") << 3 << 0xF0 << 0x00;  // 240 does not fit int8
    // std::equal reads as many bytes from the stream as the head has, so the stream must be at
    // least that long. The same check keeps the indexes counted back from the end valid.
    ASSERT_GE(stream.size(), head.Data().size());
    EXPECT_TRUE(std::equal(head.Data().begin(), head.Data().end(), stream.begin()));
    // The stream ends with the last child's end of properties and children,
    // and then the root's end of children.
    EXPECT_EQ(stream[stream.size() - 1], std::byte{0});
    EXPECT_EQ(stream[stream.size() - 2], std::byte{0});
    // Button2's last property is TabOrder = 2, encoded as tag 2 and value 2, so this zero can't be
    // part of the value; it ends the property list.
    EXPECT_EQ(stream[stream.size() - 3], std::byte{0});
}

// An Offset points at the length byte in front of a name, not at the name's first letter. The
// root's is 4, right behind the signature, where the byte is 6 for "TForm1". Comparing each byte
// with the length of the decoded name shows that the offset and the name belong together.
TEST(Unit1Form, OffsetsPointAtTheirBytes) {
    std::vector<std::byte> stream = CompileUnit1();
    FormObject form = ReadFormStream(stream);
    EXPECT_EQ(form.Offset, 4u);
    for (const FormObject& child : form.Children) {
        EXPECT_EQ(std::to_integer<std::size_t>(stream[child.Offset]), child.ClassName.size());
        for (const FormProperty& property : child.Properties)
            EXPECT_EQ(std::to_integer<std::size_t>(stream[property.Offset]), property.Name.size());
    }
}

// ---- Each value tag, encoded and decoded ------------------------------------

// An object "X: TX" with one property "P" holding the value.
Bytes OneProperty(const Bytes& value) {
    Bytes bytes;
    bytes << "TPF0";
    // The first zero ends the properties and the second the children. Without both, the reader
    // would report a truncated stream instead of returning the value.
    bytes.Short("TX").Short("X").Short("P").Append(value) << 0 << 0;
    return bytes;
}

// The tree for the same object that OneProperty writes as bytes; the two must be changed together,
// or every encoding case fails.
FormObject OnePropertyTree(FormValue value) {
    return FormObject{"TX", "X", {{"P", std::move(value), 0}}, {}, 0};
}

// One value in its three forms. The cases are run in both directions, so Encoded must be exactly
// what the writer chooses, with the smallest tag that fits, and Text exactly what the printer
// writes. An encoding that can be read but is not written belongs in DecodeOnlyCase.
struct TagCase {
    const char* Name;
    FormValue Value;
    Bytes Encoded;
    std::string Text;  // as the value of a property of a root object
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages;
// without it the parameter would be printed as a dump of raw bytes.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.Name; }

std::string Chars(std::size_t count) { return std::string(count, 'x'); }

// A string of x's as the text writes it, in pieces of these lengths joined
// with "+" on lines of their own, as for the property P of OnePropertyText.
std::string SplitChars(std::initializer_list<std::size_t> pieces) {
    // Still empty only before the first piece, since even a piece of length 0 adds its quotes. The
    // pieces must add up to the length of the value: 62 * 4 + 7 = 255 for ShortStringOf255.
    std::string out;
    for (std::size_t length : pieces)
        out += (out.empty() ? "'" : " +\n    '") + Chars(length) + "'";
    return out;
}

std::string Repeated(std::string_view text, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

// Lays out the ten bytes of an 80-bit extended: the mantissa in bytes 0 to 7, lowest first, then
// sign and exponent in bytes 8 and 9. The mantissa's top bit is the explicit integer bit, so
// 0xC000000000000000 with 0x3FFF is 1.5 * 2^0 and gives seven zero bytes, then C0 FF 3F.
FormExtended Extended(std::uint64_t mantissa, std::uint16_t signExponent) {
    FormExtended value;
    for (int i = 0; i < 8; ++i)
        value.Bits[i] = std::uint8_t(mantissa >> (8 * i));
    value.Bits[8] = std::uint8_t(signExponent);
    value.Bits[9] = std::uint8_t(signExponent >> 8);
    return value;
}

// The low `size` bytes of the value, lowest first: Le(70000, 8) is 70 11 01 and five zeros, as
// 70000 is 0x11170. The size must not exceed 8, because shifting a 64-bit value by 64 or more is
// undefined.
Bytes Le(std::uint64_t value, int size) {
    Bytes bytes;
    for (int i = 0; i < size; ++i)
        bytes << int(std::uint8_t(value >> (8 * i)));
    return bytes;
}

// The integer cases sit on both sides of each limit, where the writer has to change tags: 127
// still takes tag 2 and one byte, 128 takes tag 3, 32768 tag 4, and 2^31 tag 19 with eight bytes.
// On the negative side -128 is the last to fit one byte, and -129 becomes 7F FF behind tag 3.
std::vector<TagCase> TagCases() {
    // Used as an integer and as a currency. A currency is a 64-bit count of ten-thousandths, so
    // 123456 prints as 12.3456c, and this minimum as -922337203685477.5808c, whose magnitude
    // doesn't fit a signed 64-bit integer.
    constexpr auto i64min = std::numeric_limits<std::int64_t>::min();
    constexpr auto i64max = std::numeric_limits<std::int64_t>::max();
    // Strings change tags by length and content. Up to 255 ASCII bytes take tag 6 with a one-byte
    // length, 256 take tag 12 with a four-byte length (00 01 00 00), and other UTF-8 text takes
    // tag 20, counted in bytes. Wide strings take tag 18 and count UTF-16 units, so "a" followed
    // by code point 128512 has length 3: 61 00, 3D D8, 00 DE. A collection item is an optional
    // integer order, then tag 1 and its properties up to a zero; one more zero ends the
    // collection.
    std::vector<TagCase> cases = {
        {"Int8Zero", 0, Bytes() << 2 << 0, "0"},
        {"Int8Max", 127, Bytes() << 2 << 0x7F, "127"},
        {"Int8Min", -128, Bytes() << 2 << 0x80, "-128"},
        {"Int16Above", 128, Bytes() << 3 << 0x80 << 0x00, "128"},
        {"Int16Below", -129, Bytes() << 3 << 0x7F << 0xFF, "-129"},
        {"Int16Max", 32767, Bytes() << 3 << 0xFF << 0x7F, "32767"},
        {"Int32Above", 32768, Bytes() << 4 << 0x00 << 0x80 << 0x00 << 0x00, "32768"},
        {"Int32Min", std::numeric_limits<std::int32_t>::min(), Bytes() << 4 << 0 << 0 << 0 << 0x80,
         "-2147483648"},
        {"Int64Above", std::int64_t{1} << 31, Bytes() << 19 << 0 << 0 << 0 << 0x80 << 0 << 0 << 0 << 0,
         "2147483648"},
        {"Int64Min", i64min, Bytes() << 19 << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0x80,
         "-9223372036854775808"},
        {"Int64Max", i64max, Bytes() << 19 << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF << 0x7F,
         "9223372036854775807"},
        {"EmptyString", "", Bytes() << 6 << 0, "''"},
        {"ShortString", "It's", Bytes() << 6 << 4 << "It's", "'It''s'"},
        {"ControlCharacters", "a\r\nb", Bytes() << 6 << 4 << "a\r\nb", "'a'#13#10'b'"},
        {"ShortStringOf255", Chars(255), Bytes() << 6 << 255 << Chars(255), SplitChars({62, 62, 62, 62, 7})},
        {"LongStringOf256", Chars(256), Bytes() << 12 << 0x00 << 0x01 << 0 << 0 << Chars(256),
         SplitChars({62, 62, 62, 62, 8})},
        {"Utf8String", "\xC3\xA9!", Bytes() << 20 << 3 << 0 << 0 << 0 << "\xC3\xA9!", "'\xC3\xA9!'"},
        {"WideString", FormWideString{"\xD0\x9F\xD1\x80"},
         Bytes() << 18 << 2 << 0 << 0 << 0 << 0x1F << 0x04 << 0x40 << 0x04, "#1055#1088"},
        // Any code above 127 makes a wide string, those up to 255 too.
        {"StringOfCode127", "\x7F", Bytes() << 6 << 1 << 0x7F, "#127"},
        {"WideStringOfCode128", FormWideString{"\xC2\x80"}, Bytes() << 18 << 1 << 0 << 0 << 0 << 0x80 << 0,
         "#128"},
        {"WideStringOfCode233", FormWideString{"caf\xC3\xA9"},
         Bytes() << 18 << 4 << 0 << 0 << 0 << 'c' << 0 << 'a' << 0 << 'f' << 0 << 0xE9 << 0, "'caf'#233"},
        {"WideStringOfCode255", FormWideString{"\xC3\xBF"}, Bytes() << 18 << 1 << 0 << 0 << 0 << 0xFF << 0,
         "#255"},
        {"WideStringSurrogatePair", FormWideString{"a\xF0\x9F\x98\x80"},
         Bytes() << 18 << 3 << 0 << 0 << 0 << 'a' << 0 << 0x3D << 0xD8 << 0x00 << 0xDE, "'a'#128512"},
        {"Ident", FormIdent{"crsScaleChilds"}, Bytes() << 7 << 14 << "crsScaleChilds", "crsScaleChilds"},
        {"False", false, Bytes() << 8, "False"},
        {"True", true, Bytes() << 9, "True"},
        {"Nil", FormNil{}, Bytes() << 13, "nil"},
        {"ExtendedOneAndAHalf", Extended(0xC000000000000000, 0x3FFF),
         Bytes() << 5 << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0xC0 << 0xFF << 0x3F, "1.5"},
        {"ExtendedThird", Extended(0xAAAAAAAAAAAAAAAB, 0x3FFD),
         (Bytes() << 5).Append(Le(0xAAAAAAAAAAAAAAAB, 8)) << 0xFD << 0x3F, "0.33333333333333333334"},
        {"ExtendedNegativeZero", Extended(0, 0x8000), (Bytes() << 5).Repeat(0, 9) << 0x80, "-0.0"},
        {"ExtendedSmallestDenormal", Extended(1, 0), (Bytes() << 5 << 1).Repeat(0, 9), "4e-4951"},
        {"ExtendedLargest", Extended(~std::uint64_t(0), 0x7FFE),
         (Bytes() << 5).Repeat(0xFF, 8) << 0xFE << 0x7F, "1.189731495357231765e+4932"},
        {"Single", FormSingle{1.5f}, Bytes() << 15 << 0 << 0 << 0xC0 << 0x3F, "1.5s"},
        {"SingleNegativeZero", FormSingle{-0.0f}, Bytes() << 15 << 0 << 0 << 0 << 0x80, "-0.0s"},
        {"SingleDenormal", FormSingle{std::numeric_limits<float>::denorm_min()},
         Bytes() << 15 << 1 << 0 << 0 << 0, "1e-45s"},
        {"Double", FormDouble{0.1}, (Bytes() << 23).Append(Le(0x3FB999999999999A, 8)), "0.1f"},
        {"DoubleWhole", FormDouble{3.0}, (Bytes() << 23).Append(Le(0x4008000000000000, 8)), "3.0f"},
        {"Date", FormDate{45000.5}, (Bytes() << 17).Append(Le(0x40E5F91000000000, 8)), "45000.5d"},
        {"Currency", FormCurrency{123456}, (Bytes() << 16).Append(Le(123456, 8)), "12.3456c"},
        {"CurrencyNegative", FormCurrency{-1}, (Bytes() << 16).Repeat(0xFF, 8), "-0.0001c"},
        {"CurrencyWhole", FormCurrency{70000}, (Bytes() << 16).Append(Le(70000, 8)), "7.0c"},
        {"CurrencyMin", FormCurrency{i64min}, (Bytes() << 16).Append(Le(std::uint64_t(i64min), 8)),
         "-922337203685477.5808c"},
        {"EmptySet", FormSet{}, Bytes() << 11 << 0, "[]"},
        {"Set", FormSet{{"akLeft", "akTop"}}, (Bytes() << 11).Short("akLeft").Short("akTop") << 0,
         "[akLeft, akTop]"},
        {"EmptyBinary", FormBinary{}, Bytes() << 10 << 0 << 0 << 0 << 0, "{}"},
        {"Binary", FormBinary{{0x00, 0xFF, 0x1A}}, Bytes() << 10 << 3 << 0 << 0 << 0 << 0x00 << 0xFF << 0x1A,
         "{\n    00FF1A\n  }"},
        {"BinaryOfTwoLines", FormBinary{std::vector<std::uint8_t>(33, 0xAB)},
         (Bytes() << 10 << 33 << 0 << 0 << 0).Repeat(0xAB, 33),
         "{\n    " + Repeated("AB", 32) + "\n    AB\n  }"},
        {"EmptyCollection", FormCollection{}, Bytes() << 14 << 0, "<>"},
        {"Collection",
         FormCollection{{FormCollectionItem{std::nullopt, {{"W", 1}}}, FormCollectionItem{3, {}},
                         FormCollectionItem{300, {{"Tags", FormSet{{"a"}}}}}}},
         ((Bytes() << 14 << 1).Short("W") << 2 << 1 << 0 << 2 << 3 << 1 << 0 << 3 << 0x2C << 0x01 << 1)
                 .Short("Tags")
             << 11 << 1 << "a" << 0 << 0 << 0,
         "<\n    item\n      W = 1\n    end\n    item [3]\n    end\n    item [300]\n      Tags = [a]\n    "
         "end>"},
        {"EmptyList", FormList{}, Bytes() << 1 << 0, "()"},
        {"StringList", FormList{"Blue", "Red"}, Bytes() << 1 << 6 << 4 << "Blue" << 6 << 3 << "Red" << 0,
         "(\n    'Blue'\n    'Red'\n  )"},
        {"NestedList", FormList{1, FormList{true}, FormIdent{"a"}},
         Bytes() << 1 << 2 << 1 << 1 << 9 << 0 << 7 << 1 << "a" << 0,
         "(\n    1\n    (\n      True\n    )\n    a\n  )"},
    };
    return cases;
}

// The property stands two spaces in, which is why the expected texts of lists, binaries and split
// strings continue four spaces in and close at two.
std::string OnePropertyText(const std::string& value) { return "object X: TX\n  P = " + value + "\nend\n"; }

class TagTest : public ::testing::TestWithParam<TagCase> {};

// Compares the whole stream, so a wrong tag, length or end marker fails even where the reader
// would accept it.
TEST_P(TagTest, Encodes) {
    const TagCase& c = GetParam();
    EXPECT_EQ(WriteFormStream(OnePropertyTree(c.Value)), OneProperty(c.Encoded).Data());
}

TEST_P(TagTest, Decodes) {
    const TagCase& c = GetParam();
    FormObject decoded = ReadFormStream(OneProperty(c.Encoded));
    ASSERT_EQ(decoded.Properties.size(), 1u);
    EXPECT_TRUE(decoded.Properties[0].Value == c.Value);
    // 4 bytes of signature, 3 for "TX" and 2 for "X", each name with its length byte: the
    // property's offset is 9, that of its name's length, not that of the value two bytes later.
    EXPECT_EQ(decoded.Properties[0].Offset, 4u + 3 + 2);
}

// Printing is compared as exact text, and parsing starts from the expected text rather than the
// printed one, so an error that printer and parser share can't cancel out.
TEST_P(TagTest, PrintsAndParsesAsText) {
    const TagCase& c = GetParam();
    EXPECT_EQ(PrintFormText(OnePropertyTree(c.Value)), OnePropertyText(c.Text));
    FormObject parsed = ParseFormText(OnePropertyText(c.Text));
    ASSERT_EQ(parsed.Properties.size(), 1u);
    EXPECT_TRUE(parsed.Properties[0].Value == c.Value);
}

// Stream, tree, text, tree and stream again: the same bytes.
TEST_P(TagTest, RoundTripsThroughText) {
    // Comparing bytes is stricter than comparing numbers. It notices a lost type suffix, as 1.5s
    // must come back with tag 15 and 1.5 with tag 5, and it tells -0.0 from 0.0, which compare
    // equal as floating-point numbers.
    const Bytes stream = OneProperty(GetParam().Encoded);
    std::string text = PrintFormText(ReadFormStream(stream));
    EXPECT_EQ(WriteFormStream(ParseFormText(text)), stream.Data()) << text;
}

// The case's name becomes part of the test's name, so it must be unique in the table and hold no
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(AllTags, TagTest, ::testing::ValuesIn(TagCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FormExtended, ConvertsExactlyToAndFromLongDouble) {
    // The values include a third, whose mantissa uses all 64 bits, and numbers far beyond the
    // range of a double. 1e-4940 lies below the smallest normal extended, so it is stored as a
    // denormal. The test thus needs a long double with the 80-bit format's precision and range.
    for (long double value :
         {1.0L, -2.5L, 1.0L / 3, 1e-4940L, 1e4000L, 0.0L, std::numeric_limits<long double>::denorm_min(),
          std::numeric_limits<long double>::min(), std::numeric_limits<long double>::max()}) {
        FormExtended bits = FormExtended::From(value);
        EXPECT_EQ(bits.Value(), value);
        // Checks the stored bits as well, since equal numbers alone would not show a difference in
        // representation.
        EXPECT_EQ(FormExtended::From(bits.Value()), bits);
    }
}

// Other writers may use a larger tag than needed, or another string tag; the
// tree is the same, and writing it back gives the canonical encoding.
struct DecodeOnlyCase {
    // Encoded holds only the bytes of the value, as in TagCase, and OneProperty wraps them. There
    // is no Text, because the case runs in one direction only.
    const char* Name;
    Bytes Encoded;
    FormValue Value;
};

void PrintTo(const DecodeOnlyCase& c, std::ostream* os) { *os << c.Name; }

class DecodeOnlyTest : public ::testing::TestWithParam<DecodeOnlyCase> {};

// Compares with the value a plain literal gives, the same kind of value that TagTest writes with
// the smallest tag. Nothing about the tag that was read may remain in the tree.
TEST_P(DecodeOnlyTest, Decodes) {
    FormObject decoded = ReadFormStream(OneProperty(GetParam().Encoded));
    ASSERT_EQ(decoded.Properties.size(), 1u);
    EXPECT_TRUE(decoded.Properties[0].Value == GetParam().Value);
}

// The integers show sign extension: FF FF behind tag 3 must read as -1, not 65535. The strings
// show that the content decides and not the tag: a wide string holding only 61 00 reads as the
// plain string "a", and UTF-8 bytes behind the short tag 6 read like those behind tag 20.
INSTANTIATE_TEST_SUITE_P(
    WiderTags, DecodeOnlyTest,
    ::testing::Values(DecodeOnlyCase{"Int16Small", Bytes() << 3 << 0xFF << 0xFF, -1},
                      DecodeOnlyCase{"Int32Small", Bytes() << 4 << 5 << 0 << 0 << 0, 5},
                      DecodeOnlyCase{
                          "Int64Small",
                          Bytes() << 19 << 0xFE << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF, -2},
                      DecodeOnlyCase{"LongStringShort", Bytes() << 12 << 2 << 0 << 0 << 0 << "ab", "ab"},
                      DecodeOnlyCase{"Utf8StringAscii", Bytes() << 20 << 2 << 0 << 0 << 0 << "ab", "ab"},
                      DecodeOnlyCase{"ShortStringUtf8", Bytes() << 6 << 2 << "\xC3\xA9", "\xC3\xA9"},
                      DecodeOnlyCase{"WideStringAscii", Bytes() << 18 << 1 << 0 << 0 << 0 << 'a' << 0, "a"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Damaged streams ----------------------------------------------------------

Bytes Header() { return Bytes() << "TPF0"; }

// An object "X: TX" whose property P has the given value bytes and no end.
Bytes Property(const Bytes& value) {
    // The end markers are left out so that a case can stop in the middle of a value. A case about
    // a wrong value rather than a missing one adds the two zeros itself, so that the value is the
    // only thing to reject.
    Bytes bytes = Header();
    bytes.Short("TX").Short("X").Short("P").Append(value);
    return bytes;
}

// Comes to 11, the offset of the value's tag. ValueOffset + 1 is thus the first byte behind the
// tag, such as a string's length or a list's first element.
constexpr std::size_t ValueOffset = 4 + 3 + 2 + 2;  // where Property's value starts

// Each level takes five bytes: three for the class name, one for an empty object name and one zero
// for the end of its properties. The next object then starts as a child, and the closing zeros end
// the lists of children from the inside out. Object 33 starts at 4 + 32 * 5 = 164, where
// ObjectsTooDeep expects the error.
Bytes NestedObjects(std::size_t depth) {
    Bytes bytes = Header();
    for (std::size_t i = 0; i < depth; ++i)
        bytes.Short("TX").Short("") << 0;
    for (std::size_t i = 0; i < depth; ++i)
        bytes << 0;
    return bytes;
}

// One byte per level, as a list's tag is directly followed by its first element. The object around
// the lists counts as a level too, so 31 lists still fit into 32 levels, and the list at
// ValueOffset + 31 is the first one too many.
Bytes NestedLists(std::size_t depth) {
    Bytes value;
    value.Repeat(1, depth).Repeat(0, depth);
    return Property(value) << 0 << 0;
}

// Four bytes per level: the collection's tag, the tag of its item's property list, and the name
// "P" with its length. The innermost value is a true. On the way out each level needs two zeros,
// one for the item's properties and one for the collection.
Bytes NestedCollections(std::size_t depth) {
    Bytes value;
    for (std::size_t i = 0; i < depth; ++i)
        (value << 14 << 1).Short("P");
    value << 9;
    for (std::size_t i = 0; i < depth; ++i)
        value << 0 << 0;
    return Property(value) << 0 << 0;
}

// Offset is where the error must be placed. For a value that is complete but wrong, such as bad
// UTF-8 or a NaN, that is its tag. For data that is cut off or claims too much, it is the start of
// the piece that can't be read, for example a string's length at ValueOffset + 1. What needs to be
// only a part of the message.
struct DamagedCase {
    const char* Name;
    Bytes Stream;
    std::size_t Offset;
    const char* What;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.Name; }

// Each stream should have one fault, and be well formed up to it, because the reader reports the
// first thing it rejects and the offset is compared exactly.
std::vector<DamagedCase> DamagedCases() {
    // A complete stream of 14 bytes. TrailingData appends to a copy of it, because its expected
    // offset is the size of this one, where the extra data begins.
    Bytes valid = OneProperty(Bytes() << 9);
    // Offsets within a value are counted from its tag. In SetUnterminated the tag is at +0, the
    // length of "akLeft" at +1 and its letters at +2 to +7, so the missing next member is reported
    // at +8. In HugeList each element is a single byte, so the first one beyond the limit is at +1
    // + MaxFormListSize.
    std::vector<DamagedCase> cases = {
        {"Empty", Bytes(), 0, "signature"},
        {"ShortSignature", Bytes() << "TPF", 0, "truncated stream: the signature needs 4 bytes, 3 remain"},
        {"BadSignature", Bytes() << "TPF1" << 2 << "TX" << 0 << 0 << 0, 0, "bad signature"},
        {"OnlySignature", Header(), 4, "a class name needs 1 byte, 0 remain"},
        {"ClassNamePastEnd", Header() << 5 << "TX", 4, "runs past the end"},
        {"NoObjectName", Header().Short("TX"), 7, "object name"},
        {"ObjectNamePastEnd", Header().Short("TX") << 9 << "X", 7, "runs past the end"},
        {"EmptyClassName", Header() << 0 << 0 << 0 << 0, 4, "invalid class name"},
        {"BadClassName", Header().Short("1X").Short("X") << 0 << 0, 4, "invalid class name"},
        {"BadObjectName", Header().Short("TX").Short("a b") << 0 << 0, 7, "invalid object name"},
        {"ObjectFlags", Header() << 0xF1 << 2 << "TX" << 0 << 0, 4, "object flags"},
        {"NoPropertyEnd", Header().Short("TX").Short("X"), 9, "end of the properties"},
        {"BadPropertyName", Header().Short("TX").Short("X").Short("P-Q") << 9 << 0 << 0, 9,
         "invalid property name"},
        {"NoValue", Property(Bytes()), ValueOffset, "value tag"},
        {"EndTagAsValue", Property(Bytes() << 0) << 0 << 0, ValueOffset, "outside a list"},
        {"UnknownTag", Property(Bytes() << 0xFF) << 0 << 0, ValueOffset, "unknown value tag 255"},
        {"ExtendedNaN", Property((Bytes() << 5).Repeat(0, 7) << 0xC0 << 0xFF << 0x7F) << 0 << 0, ValueOffset,
         "extended value is not a finite number"},
        {"ExtendedUnnormal", Property((Bytes() << 5).Repeat(0, 7) << 0x40 << 0xFF << 0x3F) << 0 << 0,
         ValueOffset, "invalid encoding (unnormal)"},
        {"ExtendedPseudoDenormal", Property((Bytes() << 5).Repeat(0, 7) << 0x80 << 0 << 0) << 0 << 0,
         ValueOffset, "invalid encoding (pseudo-denormal)"},
        {"TruncatedExtended", Property(Bytes() << 5 << 1 << 2 << 3), ValueOffset + 1, "extended value"},
        {"SingleInfinite", Property(Bytes() << 15 << 0 << 0 << 0x80 << 0x7F) << 0 << 0, ValueOffset,
         "single value is not a finite number"},
        {"DoubleNaN", Property((Bytes() << 23).Repeat(0, 6) << 0xF8 << 0x7F) << 0 << 0, ValueOffset,
         "double value is not a finite number"},
        {"TruncatedDate", Property(Bytes() << 17 << 1 << 2 << 3 << 4), ValueOffset + 1, "date value"},
        {"TruncatedCurrency", Property(Bytes() << 16 << 1 << 2), ValueOffset + 1, "currency value"},
        {"StringNotUtf8", Property(Bytes() << 6 << 2 << 0xC3 << 0x28) << 0 << 0, ValueOffset,
         "string value is not valid UTF-8 (byte 195 at offset 0"},
        {"Utf8StringOverlong", Property(Bytes() << 20 << 2 << 0 << 0 << 0 << 0xC0 << 0xAF) << 0 << 0,
         ValueOffset, "UTF-8 string value is not valid UTF-8"},
        {"Utf8StringSurrogate", Property(Bytes() << 20 << 3 << 0 << 0 << 0 << 0xED << 0xA0 << 0x80) << 0 << 0,
         ValueOffset, "not valid UTF-8"},
        {"LongStringNotUtf8", Property(Bytes() << 12 << 1 << 0 << 0 << 0 << 0xFF) << 0 << 0, ValueOffset,
         "long string value is not valid UTF-8"},
        {"WideStringLoneSurrogate", Property(Bytes() << 18 << 1 << 0 << 0 << 0 << 0x00 << 0xD8) << 0 << 0,
         ValueOffset, "unpaired surrogate 55296"},
        {"WideStringPastEnd", Property(Bytes() << 18 << 0xFF << 0xFF << 0xFF << 0x7F << 0 << 0) << 0 << 0,
         ValueOffset + 1, "runs past the end"},
        {"WideStringOddBytes", Property(Bytes() << 18 << 1 << 0 << 0 << 0 << 'a'), ValueOffset + 1,
         "runs past the end"},
        {"SetUnterminated", Property((Bytes() << 11).Short("akLeft")), ValueOffset + 8, "set member"},
        {"SetBadMember", Property((Bytes() << 11).Short("a b") << 0) << 0 << 0, ValueOffset + 1,
         "invalid set member \"a b\""},
        {"BinaryPastEnd", Property(Bytes() << 10 << 10 << 0 << 0 << 0 << "ab"), ValueOffset + 1,
         "binary value runs past the end"},
        {"CollectionItemWithoutList", Property(Bytes() << 14 << 9 << 0) << 0 << 0, ValueOffset + 1,
         "must start with its list of properties, not tag 9 (true)"},
        {"CollectionOrderWithoutList", Property(Bytes() << 14 << 2 << 5 << 0) << 0 << 0, ValueOffset + 3,
         "not tag 0"},
        {"CollectionTruncatedOrder", Property(Bytes() << 14 << 3 << 5), ValueOffset + 2, "order value"},
        {"CollectionUnterminated", Property(Bytes() << 14 << 1 << 0), ValueOffset + 3,
         "collection item or the end of the collection"},
        {"CollectionItemUnterminated", Property(Bytes() << 14 << 1), ValueOffset + 2,
         "property name or the end of the properties"},
        {"CollectionItemBadProperty", Property((Bytes() << 14 << 1).Short("1x") << 9 << 0 << 0) << 0 << 0,
         ValueOffset + 2, "invalid property name \"1x\" (in X, property P"},
        {"CollectionsTooDeep", NestedCollections(40), ValueOffset + 31 * 4, "nesting deeper than 32"},
        {"UStringTag", Property(Bytes() << 21 << 0 << 0 << 0 << 0) << 0 << 0, ValueOffset, "value tag 21"},
        {"QWordTag", Property(Bytes() << 22 << Chars(8)) << 0 << 0, ValueOffset, "value tag 22"},
        {"TruncatedInt8", Property(Bytes() << 2), ValueOffset + 1, "int8"},
        {"TruncatedInt16", Property(Bytes() << 3 << 1), ValueOffset + 1, "int16"},
        {"TruncatedInt32", Property(Bytes() << 4 << 1 << 2 << 3), ValueOffset + 1, "int32"},
        {"TruncatedInt64", Property(Bytes() << 19 << 1 << 2 << 3 << 4), ValueOffset + 1, "int64"},
        {"ShortStringPastEnd", Property(Bytes() << 6 << 200 << "abc"), ValueOffset + 1, "runs past the end"},
        // The length claims one byte more than is left.
        {"ShortStringOneBytePastEnd", Property(Bytes() << 6 << 4 << "abc"), ValueOffset + 1,
         "length 4 of a string value runs past the end"},
        {"LongStringPastEnd", Property(Bytes() << 12 << 0xFF << 0xFF << 0xFF << 0x7F << "a") << 0 << 0,
         ValueOffset + 1, "runs past the end"},
        // A length with the top bit set is a length, not a negative number.
        {"LongStringOf2GB", Property(Bytes() << 12 << 0 << 0 << 0 << 0x80 << "a") << 0 << 0, ValueOffset + 1,
         "length 2147483648 of a long string value runs past the end"},
        {"LongStringLengthTruncated", Property(Bytes() << 12 << 0xFF << 0xFF), ValueOffset + 1,
         "long string"},
        {"Utf8StringPastEnd", Property(Bytes() << 20 << 0xFF << 0xFF << 0xFF << 0xFF) << 0 << 0,
         ValueOffset + 1, "runs past the end"},
        {"BadIdent", Property(Bytes() << 7 << 3 << "a b") << 0 << 0, ValueOffset, "invalid identifier"},
        {"UnterminatedList", Property(Bytes() << 1 << 9 << 9), ValueOffset + 3, "list value"},
        {"NoChildrenEnd", Header().Short("TX").Short("X") << 0, 10, "end of the children"},
        {"TruncatedChild", Header().Short("TX").Short("X") << 0 << 2 << "TY", 13, "object name"},
        {"TrailingData", Bytes(valid) << "junk", valid.Data().size(), "unexpected data"},
        {"ObjectsTooDeep", NestedObjects(40), 4 + 32 * 5,
         "nesting deeper than 32 levels (in <TX>.<TX>.<TX>.(26 more).<TX>.<TX>.<TX>, "},
        {"ListsTooDeep", NestedLists(40), ValueOffset + 31, "nesting deeper than 32"},
        {"HugeList", Property((Bytes() << 1).Repeat(9, MaxFormListSize + 1) << 0) << 0 << 0,
         ValueOffset + 1 + MaxFormListSize, "list of more than"},
    };
    return cases;
}

class DamagedStreamTest : public ::testing::TestWithParam<DamagedCase> {};

// FAIL returns from the test, so it is reached only if the reader accepts the stream. An exception
// of another type is not caught here, and GoogleTest reports it as a failure.
TEST_P(DamagedStreamTest, IsRejectedWithItsOffset) {
    const DamagedCase& c = GetParam();
    try {
        ReadFormStream(c.Stream);
        FAIL() << "accepted";
    } catch (const EStreamError& error) {
        EXPECT_THAT(error.Message(), HasSubstr(c.What));
        // Must stop the test when there is no place, since the next lines dereference it.
        ASSERT_TRUE(error.Place()) << error.Message();
        EXPECT_EQ(error.Place()->Offset, c.Offset);
        EXPECT_EQ(error.Place()->Line, 0u) << "a stream has no lines";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedStreamTest, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DamagedStream, NamesObjectPathAndProperty) {
    FormObject form = ParseFormText(
        "object Form1: TForm1\n"
        "  object Radiogroup1: TRadioGroup\n"
        "    Items.Strings = ('Blue' 'Red')\n"
        "  end\n"
        "end\n");
    std::vector<std::byte> stream = WriteFormStream(form);
    // The reader gives the offset of the property's name, and 14 more bytes lead to the value's
    // tag: one for the length and 13 for "Items.Strings". Overwriting the tag leaves both names
    // intact, so the error can still name the object path and the property.
    std::size_t tag = ReadFormStream(stream).Children[0].Properties[0].Offset + 14;
    stream[tag] = std::byte{21};
    try {
        ReadFormStream(stream);
        FAIL() << "accepted";
    } catch (const EStreamError& error) {
        EXPECT_EQ(error.Message(),
                  "unsupported value tag 21 (unicode string) (in Form1.Radiogroup1, property Items.Strings, "
                  "at byte offset " +
                      std::to_string(tag) + ")");
        // Compares the whole place at once, so a member not named here must still have its default
        // value.
        EXPECT_EQ(error.Place(),
                  (ErrorPlace{.Path = "Form1.Radiogroup1", .Property = "Items.Strings", .Offset = tag}));
    }
}

// Tries each length from 0 to one byte short of the full stream. Even the longest must fail,
// because the last byte is the one that ends the root's children.
TEST(DamagedStream, EveryTruncationIsRejected) {
    std::vector<std::byte> stream = CompileUnit1();
    for (std::size_t size = 0; size < stream.size(); ++size)
        EXPECT_THROW(ReadFormStream(std::span(stream).first(size)), EStreamError) << size;
}

// Any byte changed to any value gives a stream that is either rejected with
// an EStreamError placed inside the stream (offset at most its size, the
// size itself meaning "at the end"), or read to a tree that the writer can
// write and that reads back unchanged from what it writes. Under the
// sanitizers this also shows no read outside the stream.
TEST(DamagedStream, EveryByteChangedReadsOrIsRejected) {
    const std::vector<std::byte> stream = CompileUnit1();
    std::size_t rejected = 0, read = 0;
    for (std::size_t at = 0; at < stream.size(); ++at) {
        // Several of these are meaningful in the tables above: 0x00 ends a list, 0x01 starts one,
        // and 0x07, 0x0C and 0x14 are tags of an identifier and two kinds of string. 0x7F and 0x80
        // lie on either side of the sign bit. Put over a length byte, they make the reader take
        // what follows at the wrong position.
        for (int value : {0x00, 0x01, 0x07, 0x0C, 0x14, 0x7F, 0x80, 0xF0, 0xFF}) {
            std::vector<std::byte> damaged = stream;
            damaged[at] = std::byte(value);
            const std::string where = "byte " + std::to_string(at) + " set to " + std::to_string(value);
            FormObject tree;
            try {
                tree = ReadFormStream(damaged);
            } catch (const EStreamError& error) {
                ++rejected;
                ASSERT_TRUE(error.Place()) << where << ": " << error.Message();
                ASSERT_LE(error.Place()->Offset, damaged.size()) << where << ": " << error.Message();
                // The message and the structured place must agree on the offset.
                ASSERT_THAT(error.Message(),
                            HasSubstr("at byte offset " + std::to_string(error.Place()->Offset)))
                    << where;
                // The tree was never filled in this case, so it must not reach the write-back
                // check.
                continue;
            }
            ++read;
            std::vector<std::byte> written;
            try {
                written = WriteFormStream(tree);
                // The bytes may differ from the damaged stream, for example where a wider tag was
                // read and a smaller one written, so the trees are compared instead. An
                // EStreamError from either the writing or this second reading ends in the handler
                // below.
                ASSERT_EQ(ReadFormStream(written), tree) << where;
            } catch (const EStreamError& error) {
                FAIL() << where << ": read, but does not write back: " << error.Message();
            }
        }
    }
    // Both outcomes occur, so neither branch above is vacuous.
    EXPECT_GT(rejected, 0u);
    EXPECT_GT(read, 0u);
}

// A name's length is stored in one byte, so 255 is the most it can hold. 256 letters are otherwise
// a valid name, which leaves the length as the only reason to refuse; cut to one byte it would
// become 0.
TEST(WriteFormStream, RejectsNamesTooLongForAShortString) {
    FormObject form{"TX", Chars(256), {}, {}, 0};
    EXPECT_THROW(WriteFormStream(form), EStreamError);
}

}  // namespace
}  // namespace cl
