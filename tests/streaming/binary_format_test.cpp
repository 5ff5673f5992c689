#include "streaming/binary_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "core/exceptions.h"
#include "stream_bytes.h"
#include "streaming/text_format.h"

namespace cl {
namespace {

using ::testing::HasSubstr;

std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(CL_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::byte> CompileUnit1() {
    return WriteFormStream(ParseFormText(ReadSource("src/unit1.form"), "unit1.form"));
}

// ---- The main window's description against its tables -----------------------

FormIdent Id(std::string name) { return FormIdent{std::move(name)}; }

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
    form.Children = {button1, group, button2};
    return form;
}

TEST(Unit1Form, CompilesToExactly791Bytes) { EXPECT_EQ(CompileUnit1().size(), 791u); }

TEST(Unit1Form, DecodedStreamMatchesTheTables) {
    FormObject decoded = ReadFormStream(CompileUnit1());
    FormObject expected = Unit1Tables();

    // Compare piece by piece first, so that a difference names its place.
    EXPECT_EQ(decoded.ClassName, "TForm1");
    EXPECT_EQ(decoded.Name, "Form1");
    ASSERT_EQ(decoded.Children.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const FormObject& child = decoded.Children[i];
        EXPECT_EQ(child.ClassName, expected.Children[i].ClassName);
        EXPECT_EQ(child.Name, expected.Children[i].Name);
        EXPECT_TRUE(child.Children.empty());
        ASSERT_EQ(child.Properties.size(), expected.Children[i].Properties.size()) << child.Name;
        for (std::size_t p = 0; p < child.Properties.size(); ++p) {
            EXPECT_EQ(child.Properties[p].Name, expected.Children[i].Properties[p].Name) << child.Name;
            EXPECT_TRUE(child.Properties[p].Value == expected.Children[i].Properties[p].Value)
                << child.Name << "." << child.Properties[p].Name;
        }
    }
    EXPECT_TRUE(decoded == expected);
}

TEST(Unit1Form, UsesTheSmallestTags) {
    std::vector<std::byte> stream = CompileUnit1();
    Bytes head;
    head << "TPF0";
    head.Short("TForm1").Short("Form1");
    head.Short("Left") << 3 << 0x5E << 0x01;    // 350 needs int16
    head.Short("Height") << 3 << 0xF0 << 0x00;  // 240 does not fit int8
    ASSERT_GE(stream.size(), head.Data().size());
    EXPECT_TRUE(std::equal(head.Data().begin(), head.Data().end(), stream.begin()));
    // The stream ends with the last child's end of properties and children,
    // and then the root's end of children.
    EXPECT_EQ(stream[stream.size() - 1], std::byte{0});
    EXPECT_EQ(stream[stream.size() - 2], std::byte{0});
    EXPECT_EQ(stream[stream.size() - 3], std::byte{0});
}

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
    bytes.Short("TX").Short("X").Short("P").Append(value) << 0 << 0;
    return bytes;
}

FormObject OnePropertyTree(FormValue value) {
    return FormObject{"TX", "X", {{"P", std::move(value), 0}}, {}, 0};
}

struct TagCase {
    const char* Name;
    FormValue Value;
    Bytes Encoded;
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << c.Name; }

std::string Chars(std::size_t count) { return std::string(count, 'x'); }

std::vector<TagCase> TagCases() {
    constexpr auto i64min = std::numeric_limits<std::int64_t>::min();
    constexpr auto i64max = std::numeric_limits<std::int64_t>::max();
    std::vector<TagCase> cases = {
        {"Int8Zero", 0, Bytes() << 2 << 0},
        {"Int8Max", 127, Bytes() << 2 << 0x7F},
        {"Int8Min", -128, Bytes() << 2 << 0x80},
        {"Int16Above", 128, Bytes() << 3 << 0x80 << 0x00},
        {"Int16Below", -129, Bytes() << 3 << 0x7F << 0xFF},
        {"Int16Max", 32767, Bytes() << 3 << 0xFF << 0x7F},
        {"Int32Above", 32768, Bytes() << 4 << 0x00 << 0x80 << 0x00 << 0x00},
        {"Int32Min", std::numeric_limits<std::int32_t>::min(), Bytes() << 4 << 0 << 0 << 0 << 0x80},
        {"Int64Above", std::int64_t{1} << 31, Bytes() << 19 << 0 << 0 << 0 << 0x80 << 0 << 0 << 0 << 0},
        {"Int64Min", i64min, Bytes() << 19 << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0x80},
        {"Int64Max", i64max, Bytes() << 19 << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF << 0x7F},
        {"EmptyString", "", Bytes() << 6 << 0},
        {"ShortString", "It's", Bytes() << 6 << 4 << "It's"},
        {"ShortStringOf255", Chars(255), Bytes() << 6 << 255 << Chars(255)},
        {"LongStringOf256", Chars(256), Bytes() << 12 << 0x00 << 0x01 << 0 << 0 << Chars(256)},
        {"Ident", FormIdent{"crsScaleChilds"}, Bytes() << 7 << 14 << "crsScaleChilds"},
        {"False", false, Bytes() << 8},
        {"True", true, Bytes() << 9},
        {"EmptyList", FormList{}, Bytes() << 1 << 0},
        {"StringList", FormList{"Blue", "Red"}, Bytes() << 1 << 6 << 4 << "Blue" << 6 << 3 << "Red" << 0},
        {"NestedList", FormList{1, FormList{true}, FormIdent{"a"}},
         Bytes() << 1 << 2 << 1 << 1 << 9 << 0 << 7 << 1 << "a" << 0},
    };
    return cases;
}

class TagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagTest, Encodes) {
    const TagCase& c = GetParam();
    EXPECT_EQ(WriteFormStream(OnePropertyTree(c.Value)), OneProperty(c.Encoded).Data());
}

TEST_P(TagTest, Decodes) {
    const TagCase& c = GetParam();
    FormObject decoded = ReadFormStream(OneProperty(c.Encoded));
    ASSERT_EQ(decoded.Properties.size(), 1u);
    EXPECT_TRUE(decoded.Properties[0].Value == c.Value);
    EXPECT_EQ(decoded.Properties[0].Offset, 4u + 3 + 2);
}

INSTANTIATE_TEST_SUITE_P(AllTags, TagTest, ::testing::ValuesIn(TagCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Other writers may use a larger tag than needed, or the UTF-8 string tag.
struct DecodeOnlyCase {
    const char* Name;
    Bytes Encoded;
    FormValue Value;
};

void PrintTo(const DecodeOnlyCase& c, std::ostream* os) { *os << c.Name; }

class DecodeOnlyTest : public ::testing::TestWithParam<DecodeOnlyCase> {};

TEST_P(DecodeOnlyTest, Decodes) {
    FormObject decoded = ReadFormStream(OneProperty(GetParam().Encoded));
    ASSERT_EQ(decoded.Properties.size(), 1u);
    EXPECT_TRUE(decoded.Properties[0].Value == GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(
    WiderTags, DecodeOnlyTest,
    ::testing::Values(
        DecodeOnlyCase{"Int16Small", Bytes() << 3 << 0xFF << 0xFF, -1},
        DecodeOnlyCase{"Int32Small", Bytes() << 4 << 5 << 0 << 0 << 0, 5},
        DecodeOnlyCase{"Int64Small",
                       Bytes() << 19 << 0xFE << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF << 0xFF, -2},
        DecodeOnlyCase{"LongStringShort", Bytes() << 12 << 2 << 0 << 0 << 0 << "ab", "ab"},
        DecodeOnlyCase{"Utf8String", Bytes() << 20 << 3 << 0 << 0 << 0 << "\xC3\xA9!", "\xC3\xA9!"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Damaged streams ----------------------------------------------------------

Bytes Header() { return Bytes() << "TPF0"; }

// An object "X: TX" whose property P has the given value bytes and no end.
Bytes Property(const Bytes& value) {
    Bytes bytes = Header();
    bytes.Short("TX").Short("X").Short("P").Append(value);
    return bytes;
}

constexpr std::size_t kValueOffset = 4 + 3 + 2 + 2;  // where Property's value starts

Bytes NestedObjects(std::size_t depth) {
    Bytes bytes = Header();
    for (std::size_t i = 0; i < depth; ++i)
        bytes.Short("TX").Short("") << 0;
    for (std::size_t i = 0; i < depth; ++i)
        bytes << 0;
    return bytes;
}

Bytes NestedLists(std::size_t depth) {
    Bytes value;
    value.Repeat(1, depth).Repeat(0, depth);
    return Property(value) << 0 << 0;
}

struct DamagedCase {
    const char* Name;
    Bytes Stream;
    std::size_t Offset;
    const char* What;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.Name; }

std::vector<DamagedCase> DamagedCases() {
    Bytes valid = OneProperty(Bytes() << 9);
    std::vector<DamagedCase> cases = {
        {"Empty", Bytes(), 0, "signature"},
        {"ShortSignature", Bytes() << "TPF", 0, "signature"},
        {"BadSignature", Bytes() << "TPF1" << 2 << "TX" << 0 << 0 << 0, 0, "bad signature"},
        {"OnlySignature", Header(), 4, "class name"},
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
        {"NoValue", Property(Bytes()), kValueOffset, "value tag"},
        {"EndTagAsValue", Property(Bytes() << 0) << 0 << 0, kValueOffset, "outside a list"},
        {"UnknownTag", Property(Bytes() << 0xFF) << 0 << 0, kValueOffset, "unknown value tag 255"},
        {"ExtendedTag", Property(Bytes() << 5 << Chars(10)) << 0 << 0, kValueOffset,
         "value tag 5 (extended)"},
        {"BinaryTag", Property(Bytes() << 10 << 0 << 0 << 0 << 0) << 0 << 0, kValueOffset,
         "value tag 10 (binary)"},
        {"SetTag", Property(Bytes() << 11 << 0) << 0 << 0, kValueOffset, "value tag 11 (set)"},
        {"NilTag", Property(Bytes() << 13) << 0 << 0, kValueOffset, "value tag 13 (nil)"},
        {"CollectionTag", Property(Bytes() << 14 << 0) << 0 << 0, kValueOffset, "value tag 14 (collection)"},
        {"SingleTag", Property(Bytes() << 15 << 0 << 0 << 0 << 0) << 0 << 0, kValueOffset,
         "value tag 15 (single)"},
        {"CurrencyTag", Property(Bytes() << 16 << Chars(8)) << 0 << 0, kValueOffset,
         "value tag 16 (currency)"},
        {"DateTag", Property(Bytes() << 17 << Chars(8)) << 0 << 0, kValueOffset, "value tag 17 (date)"},
        {"WideStringTag", Property(Bytes() << 18 << 0 << 0 << 0 << 0) << 0 << 0, kValueOffset,
         "value tag 18 (wide string)"},
        {"UStringTag", Property(Bytes() << 21 << 0 << 0 << 0 << 0) << 0 << 0, kValueOffset, "value tag 21"},
        {"QWordTag", Property(Bytes() << 22 << Chars(8)) << 0 << 0, kValueOffset, "value tag 22"},
        {"TruncatedInt8", Property(Bytes() << 2), kValueOffset + 1, "int8"},
        {"TruncatedInt16", Property(Bytes() << 3 << 1), kValueOffset + 1, "int16"},
        {"TruncatedInt32", Property(Bytes() << 4 << 1 << 2 << 3), kValueOffset + 1, "int32"},
        {"TruncatedInt64", Property(Bytes() << 19 << 1 << 2 << 3 << 4), kValueOffset + 1, "int64"},
        {"ShortStringPastEnd", Property(Bytes() << 6 << 200 << "abc"), kValueOffset + 1, "runs past the end"},
        {"LongStringPastEnd", Property(Bytes() << 12 << 0xFF << 0xFF << 0xFF << 0x7F << "a") << 0 << 0,
         kValueOffset + 1, "runs past the end"},
        {"LongStringLengthTruncated", Property(Bytes() << 12 << 0xFF << 0xFF), kValueOffset + 1,
         "long string"},
        {"Utf8StringPastEnd", Property(Bytes() << 20 << 0xFF << 0xFF << 0xFF << 0xFF) << 0 << 0,
         kValueOffset + 1, "runs past the end"},
        {"BadIdent", Property(Bytes() << 7 << 3 << "a b") << 0 << 0, kValueOffset, "invalid identifier"},
        {"UnterminatedList", Property(Bytes() << 1 << 9 << 9), kValueOffset + 3, "list value"},
        {"NoChildrenEnd", Header().Short("TX").Short("X") << 0, 10, "end of the children"},
        {"TruncatedChild", Header().Short("TX").Short("X") << 0 << 2 << "TY", 13, "object name"},
        {"TrailingData", Bytes(valid) << "junk", valid.Data().size(), "unexpected data"},
        {"ObjectsTooDeep", NestedObjects(40), 4 + 32 * 5, "nesting deeper than 32"},
        {"ListsTooDeep", NestedLists(40), kValueOffset + 31, "nesting deeper than 32"},
        {"HugeList", Property((Bytes() << 1).Repeat(9, kMaxFormListSize + 1) << 0) << 0 << 0,
         kValueOffset + 1 + kMaxFormListSize, "list of more than"},
    };
    return cases;
}

class DamagedStreamTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedStreamTest, IsRejectedWithItsOffset) {
    const DamagedCase& c = GetParam();
    try {
        ReadFormStream(c.Stream);
        FAIL() << "accepted";
    } catch (const EStreamError& error) {
        EXPECT_THAT(error.Message(), HasSubstr(c.What));
        EXPECT_THAT(error.Message(), HasSubstr("at byte offset " + std::to_string(c.Offset) + ")"));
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
    std::size_t tag = ReadFormStream(stream).Children[0].Properties[0].Offset + 14;
    stream[tag] = std::byte{5};
    try {
        ReadFormStream(stream);
        FAIL() << "accepted";
    } catch (const EStreamError& error) {
        EXPECT_EQ(error.Message(),
                  "unsupported value tag 5 (extended) (in Form1.Radiogroup1, property Items.Strings, "
                  "at byte offset " +
                      std::to_string(tag) + ")");
    }
}

TEST(DamagedStream, EveryTruncationIsRejected) {
    std::vector<std::byte> stream = CompileUnit1();
    for (std::size_t size = 0; size < stream.size(); ++size)
        EXPECT_THROW(ReadFormStream(std::span(stream).first(size)), EStreamError) << size;
}

// Any byte changed to any value either still reads or is rejected cleanly;
// under the sanitizers this also shows no read outside the stream.
TEST(DamagedStream, EveryByteChangedReadsOrIsRejected) {
    const std::vector<std::byte> stream = CompileUnit1();
    std::size_t rejected = 0;
    for (std::size_t at = 0; at < stream.size(); ++at) {
        for (int value : {0x00, 0x01, 0x07, 0x0C, 0x14, 0x7F, 0x80, 0xF0, 0xFF}) {
            std::vector<std::byte> damaged = stream;
            damaged[at] = std::byte(value);
            try {
                ReadFormStream(damaged);
            } catch (const EStreamError&) {
                ++rejected;
            }
        }
    }
    EXPECT_GT(rejected, 0u);
}

TEST(WriteFormStream, RejectsNamesTooLongForAShortString) {
    FormObject form{"TX", Chars(256), {}, {}, 0};
    EXPECT_THROW(WriteFormStream(form), EStreamError);
}

}  // namespace
}  // namespace cl
