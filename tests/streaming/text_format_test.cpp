#include "streaming/text_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>

#include "streaming/binary_format.h"

namespace cl {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(CL_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ParseFormText, ReadsEveryKindOfValue) {
    FormObject form = ParseFormText(
        "object Form1: TForm1  // a comment\n"
        "  Left = 350\n"
        "  Delta = -12\n"
        "  Caption = 'It''s'#13#10'ok'\n"
        "  OnClick = Button1Click\n"
        "  AutoFill = TRUE\n"
        "  Visible = false\n"
        "  Items.Strings = (\n"
        "    'Blue'\n"
        "    'Red'\n"
        "  )\n"
        "  Empty = ()\n"
        "  object TPanel\n"
        "  end\n"
        "end\n");
    EXPECT_EQ(form.ClassName, "TForm1");
    EXPECT_EQ(form.Name, "Form1");
    ASSERT_EQ(form.Properties.size(), 8u);
    EXPECT_TRUE(form.Properties[0].Value == FormValue(350));
    EXPECT_TRUE(form.Properties[1].Value == FormValue(-12));
    EXPECT_TRUE(form.Properties[2].Value == FormValue("It's\r\nok"));
    EXPECT_TRUE(form.Properties[3].Value == FormValue(FormIdent{"Button1Click"}));
    EXPECT_TRUE(form.Properties[4].Value == FormValue(true));
    EXPECT_TRUE(form.Properties[5].Value == FormValue(false));
    EXPECT_EQ(form.Properties[6].Name, "Items.Strings");
    EXPECT_TRUE(form.Properties[6].Value == FormValue(FormList{"Blue", "Red"}));
    EXPECT_TRUE(form.Properties[7].Value == FormValue(FormList{}));
    ASSERT_EQ(form.Children.size(), 1u);
    EXPECT_EQ(form.Children[0].ClassName, "TPanel");
    EXPECT_EQ(form.Children[0].Name, "");
}

struct SyntaxErrorCase {
    const char* Name;
    const char* Text;
    std::size_t Line, Column;
    const char* What;
};

void PrintTo(const SyntaxErrorCase& c, std::ostream* os) { *os << c.Name; }

class SyntaxErrorTest : public ::testing::TestWithParam<SyntaxErrorCase> {};

TEST_P(SyntaxErrorTest, ReportsLineAndColumn) {
    const SyntaxErrorCase& c = GetParam();
    try {
        ParseFormText(c.Text, "test.form");
        FAIL() << "accepted";
    } catch (const EFormSyntaxError& error) {
        EXPECT_EQ(error.Line(), c.Line);
        EXPECT_EQ(error.Column(), c.Column);
        EXPECT_THAT(error.Message(), StartsWith("test.form:" + std::to_string(c.Line) + ":" +
                                                std::to_string(c.Column) + ": "));
        EXPECT_THAT(error.Message(), HasSubstr(c.What));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SyntaxErrorTest,
    ::testing::Values(
        SyntaxErrorCase{"Empty", "", 1, 1, "expected 'object'"},
        SyntaxErrorCase{"NotAnObject", "thing A: TA\nend\n", 1, 1, "expected 'object'"},
        SyntaxErrorCase{"NoClass", "object A: = 1\nend\n", 1, 11, "expected a class name"},
        SyntaxErrorCase{"MissingEnd", "object A: TA\n  Left = 1\n", 3, 1, "found the end of the text"},
        SyntaxErrorCase{"MissingValue", "object A: TA\n  Left = )\nend\n", 2, 10, "expected a value"},
        SyntaxErrorCase{"MissingEquals", "object A: TA\n  Left 1\nend\n", 2, 3, "expected a property"},
        SyntaxErrorCase{"UnterminatedString", "object A: TA\n  Caption = 'abc\nend\n", 2, 13,
                        "unterminated string"},
        SyntaxErrorCase{"BadCharacter", "object A: TA\n  Left = 1;\nend\n", 2, 11,
                        "unexpected character ';'"},
        SyntaxErrorCase{"ControlCharacter", "object A: TA\n\x01\nend\n", 2, 1, "unexpected character #1"},
        SyntaxErrorCase{"IntegerTooLarge", "object A: TA\n  Left = 99999999999999999999\nend\n", 2, 10,
                        "out of the 64-bit range"},
        SyntaxErrorCase{"LetterAfterNumber", "object A: TA\n  Left = 12px\nend\n", 2, 12,
                        "letter after a number"},
        SyntaxErrorCase{"CharCodeTooLarge", "object A: TA\n  Caption = 'a'#300\nend\n", 2, 16, "above 127"},
        SyntaxErrorCase{"CharCodeWithoutDigits", "object A: TA\n  Caption = #x\nend\n", 2, 13,
                        "character code"},
        SyntaxErrorCase{"DottedIdentifierValue", "object A: TA\n  OnClick = A.B\nend\n", 2, 13,
                        "may not contain"},
        SyntaxErrorCase{"DotWithoutName", "object A: TA\n  Items. = 1\nend\n", 2, 9, "name after '.'"},
        SyntaxErrorCase{"UnclosedList", "object A: TA\n  Items = (\n    'a'\n", 4, 1,
                        "expected a value or ')'"},
        SyntaxErrorCase{"PropertyAfterChild", "object A: TA\n  object B: TB\n  end\n  Left = 1\nend\n", 4, 3,
                        "properties come first"},
        SyntaxErrorCase{"TextAfterRoot", "object A: TA\nend\nobject B: TB\nend\n", 3, 1, "end of the text"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ParseFormText, LimitsNesting) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "object TX\n";
    for (int i = 0; i < 40; ++i)
        text += "end\n";
    EXPECT_THROW(ParseFormText(text), EFormSyntaxError);
    std::string lists = "object A: TA\n  P = " + std::string(40, '(') + std::string(40, ')') + "\nend\n";
    EXPECT_THROW(ParseFormText(lists), EFormSyntaxError);
}

TEST(PrintFormText, PrintsTheIndentedSyntax) {
    FormObject form{
        "TForm1", "Form1", {{"Left", 350, 0}, {"Items.Strings", FormList{"Blue", "Red"}, 0}}, {}, 0};
    form.Children.push_back(
        FormObject{"TButton", "Button1", {{"OnClick", FormIdent{"Button1Click"}, 0}}, {}, 0});
    EXPECT_EQ(PrintFormText(form),
              "object Form1: TForm1\n"
              "  Left = 350\n"
              "  Items.Strings = (\n"
              "    'Blue'\n"
              "    'Red'\n"
              "  )\n"
              "  object Button1: TButton\n"
              "    OnClick = Button1Click\n"
              "  end\n"
              "end\n");
}

TEST(PrintFormText, Unit1PrintsBackToItsSource) {
    std::string source = ReadSource("src/unit1.form");
    EXPECT_EQ(PrintFormText(ParseFormText(source)), source);
}

TEST(PrintFormText, RoundTripsAwkwardValues) {
    FormObject form{"TX", "", {}, {}, 0};
    form.Properties = {
        {"Quotes", "'''", 0},
        {"Controls", std::string("\0a\tb\r\n\x7F", 8), 0},
        {"Utf8", "gr\xC3\xBC\xC3\x9F", 0},
        {"Empty", "", 0},
        {"Min", std::numeric_limits<std::int64_t>::min(), 0},
        {"Max", std::numeric_limits<std::int64_t>::max(), 0},
        {"Nested", FormList{FormList{}, FormList{1, FormList{"x"}}, FormIdent{"id"}, false}, 0},
        {"End", 1, 0},
        {"Object", 2, 0},
    };
    form.Children.push_back(FormObject{"TY", "end", {}, {FormObject{"TZ", "object", {}, {}, 0}}, 0});
    std::string text = PrintFormText(form);
    FormObject parsed = ParseFormText(text);
    EXPECT_TRUE(parsed == form) << text;
    EXPECT_EQ(PrintFormText(parsed), text);
    // And through the binary stream.
    EXPECT_TRUE(ReadFormStream(WriteFormStream(parsed)) == form);
}

TEST(PrintFormText, RejectsWhatTheSyntaxCannotHold) {
    EXPECT_THROW(PrintFormText(FormObject{"T X", "", {}, {}, 0}), EStreamError);
    EXPECT_THROW(PrintFormText(FormObject{"TX", "", {{"P", FormIdent{"True"}, 0}}, {}, 0}), EStreamError);
}

}  // namespace
}  // namespace cl
