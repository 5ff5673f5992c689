/*
 * Checks the text form of a form in both directions: ParseFormText turning text into a tree of
 * FormObject, and PrintFormText turning such a tree back into text. Reading is tested with good
 * input compared value by value, then with a table of bad inputs that must fail at an exact line
 * and column. Printing is tested against literal text, and then by sending trees through printer,
 * parser and the binary stream and expecting them back unchanged. The tests share no state, so
 * they can run in any order.
 */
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

// Reads in binary mode so that line endings reach the caller untouched, which a byte for byte
// comparison needs. A file that cannot be opened is recorded as a failure but does not stop the
// test; the caller then goes on with an empty string.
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
    // The checks below index into the vector, so a wrong count has to end the test here instead of
    // reading past the end.
    ASSERT_EQ(form.Properties.size(), 8u);
    EXPECT_TRUE(form.Properties[0].Value == FormValue(350));
    EXPECT_TRUE(form.Properties[1].Value == FormValue(-12));
    // Quoted parts and character codes that touch form one string: the doubled quote gives a
    // single one, and #13#10 gives the carriage return and line feed between "It's" and "ok".
    EXPECT_TRUE(form.Properties[2].Value == FormValue("It's\r\nok"));
    EXPECT_TRUE(form.Properties[3].Value == FormValue(FormIdent{"Button1Click"}));
    // The text says TRUE, the next property false: the words are matched without regard to case
    // and become booleans, not identifiers.
    EXPECT_TRUE(form.Properties[4].Value == FormValue(true));
    EXPECT_TRUE(form.Properties[5].Value == FormValue(false));
    // A dotted name stays one property name; it does not open a nested object.
    EXPECT_EQ(form.Properties[6].Name, "Items.Strings");
    EXPECT_TRUE(form.Properties[6].Value == FormValue(FormList{"Blue", "Red"}));
    EXPECT_TRUE(form.Properties[7].Value == FormValue(FormList{}));
    ASSERT_EQ(form.Children.size(), 1u);
    EXPECT_EQ(form.Children[0].ClassName, "TPanel");
    // With a single identifier after "object" and no colon, that identifier is the class and the
    // name stays empty.
    EXPECT_EQ(form.Children[0].Name, "");
}

// "+" joins string parts into one string, over lines and comments; the
// string is wide when any part has a code above 127.
TEST(ParseFormText, JoinsStringPartsWithPlus) {
    FormObject form = ParseFormText(
        "object A: TA\n"
        "  S = 'ab' + 'c''d'\n"
        "  W = 'a' + // why\n"
        "    #1055\n"
        "  L = ('a' +5 'b' + 'c')\n"
        "end\n");
    ASSERT_EQ(form.Properties.size(), 3u);
    EXPECT_TRUE(form.Properties[0].Value == FormValue("abc'd"));
    // Code 1055 is hex 41F, which UTF-8 writes as the two bytes D0 9F. Being above 127, it makes
    // the whole string wide, including the plain 'a' before it.
    EXPECT_TRUE(form.Properties[1].Value == FormValue(FormWideString{"a\xD0\x9F"}));
    // Before a digit, "+" is still a number's sign.
    EXPECT_TRUE(form.Properties[2].Value == FormValue(FormList{"a", 5, "bc"}));
}

// One bad input and the error it must give. Line and Column count from 1, and What is only a part
// of the message, so the rest of the wording may change. Name becomes the end of the test's name,
// so it must be unique and hold only characters that GoogleTest accepts there.
struct SyntaxErrorCase {
    const char* Name;
    const char* Text;
    std::size_t Line, Column;
    const char* What;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const SyntaxErrorCase& c, std::ostream* os) { *os << c.Name; }

class SyntaxErrorTest : public ::testing::TestWithParam<SyntaxErrorCase> {};

TEST_P(SyntaxErrorTest, ReportsLineAndColumn) {
    const SyntaxErrorCase& c = GetParam();
    try {
        ParseFormText(c.Text, "test.form");
        // Reached only when the parser accepts the bad text. An exception of another type is not
        // caught below, and GoogleTest reports it as a failure itself.
        FAIL() << "accepted";
    } catch (const EFormSyntaxError& error) {
        // The place is optional and is dereferenced next, so its absence must end the test.
        ASSERT_TRUE(error.Place());
        EXPECT_EQ(error.Place()->Line, c.Line);
        EXPECT_EQ(error.Place()->Column, c.Column);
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
        SyntaxErrorCase{"CharCodeTooLarge", "object A: TA\n  Caption = 'a'#1114112\nend\n", 2, 16,
                        "not a Unicode character"},
        SyntaxErrorCase{"CharCodeWithoutDigits", "object A: TA\n  Caption = #x\nend\n", 2, 13,
                        "character code"},
        SyntaxErrorCase{"DottedIdentifierValue", "object A: TA\n  OnClick = A.B\nend\n", 2, 13,
                        "may not contain"},
        SyntaxErrorCase{"DotWithoutName", "object A: TA\n  Items. = 1\nend\n", 2, 9, "name after '.'"},
        SyntaxErrorCase{"UnclosedList", "object A: TA\n  Items = (\n    'a'\n", 4, 1,
                        "expected a value or ')'"},
        SyntaxErrorCase{"PropertyAfterChild", "object A: TA\n  object B: TB\n  end\n  Left = 1\nend\n", 4, 3,
                        "properties come first"},
        SyntaxErrorCase{"InvalidUtf8InQuotes", "object A: TA\n  Caption = 'a\xC3('\nend\n", 2, 15,
                        "not valid UTF-8"},
        // A UTF-8 character is one column, however many bytes it takes: 'Привет' is six.
        SyntaxErrorCase{
            "ErrorAfterNonAsciiText",
            "object A: TA\n  Caption = '\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82';\nend\n", 2, 21,
            "unexpected character ';'"},
        SyntaxErrorCase{
            "InvalidUtf8AfterNonAsciiText",
            "object A: TA\n  Caption = '\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\xC3('\nend\n", 2, 20,
            "not valid UTF-8"},
        SyntaxErrorCase{"SurrogateCharCode", "object A: TA\n  Caption = #55296\nend\n", 2, 13,
                        "not a Unicode character"},
        SyntaxErrorCase{"UnknownNumberSuffix", "object A: TA\n  Size = 1.5q\nend\n", 2, 10, "(s single"},
        SyntaxErrorCase{"ExtendedOutOfRange", "object A: TA\n  Size = 1e5000\nend\n", 2, 10,
                        "extended range"},
        SyntaxErrorCase{"SingleOutOfRange", "object A: TA\n  Size = 1e39s\nend\n", 2, 10, "single range"},
        SyntaxErrorCase{"DoubleOutOfRange", "object A: TA\n  Size = 1e309f\nend\n", 2, 10, "double range"},
        SyntaxErrorCase{"CurrencyTooPrecise", "object A: TA\n  Price = 1.23456c\nend\n", 2, 11,
                        "at most 4 decimals"},
        SyntaxErrorCase{"CurrencyTooLarge", "object A: TA\n  Price = 922337203685478c\nend\n", 2, 11,
                        "within 64 bits"},
        SyntaxErrorCase{"CurrencyWithExponent", "object A: TA\n  Price = 1e3c\nend\n", 2, 11, "currency"},
        SyntaxErrorCase{"SetWithoutComma", "object A: TA\n  Anchors = [akLeft akTop]\nend\n", 2, 21,
                        "expected ',' or ']'"},
        SyntaxErrorCase{"SetOfNumbers", "object A: TA\n  Anchors = [1]\nend\n", 2, 14,
                        "expected a set member"},
        SyntaxErrorCase{"UnclosedSet", "object A: TA\n  Anchors = [akLeft,\nend\n", 4, 1,
                        "expected ',' or ']'"},
        SyntaxErrorCase{"BinaryOddDigits", "object A: TA\n  Data = {ABC}\nend\n", 2, 14, "odd number"},
        SyntaxErrorCase{"BinaryNotHex", "object A: TA\n  Data = {AG}\nend\n", 2, 12, "hex digit"},
        SyntaxErrorCase{"BinaryUnterminated", "object A: TA\n  Data = {AB\n", 2, 10, "unterminated binary"},
        SyntaxErrorCase{"CollectionWithoutItem", "object A: TA\n  Items = < W = 1 >\nend\n", 2, 13,
                        "expected 'item' or '>'"},
        SyntaxErrorCase{"CollectionItemUnended",
                        "object A: TA\n  Items = <\n    item\n      W = 1\n  >\nend\n", 5, 3,
                        "expected a property or 'end'"},
        SyntaxErrorCase{"CollectionOrderNotInteger", "object A: TA\n  Items = < item [1.5] end >\nend\n", 2,
                        19, "order value is a 32-bit integer"},
        SyntaxErrorCase{"CollectionOrderUnclosed", "object A: TA\n  Items = < item [1 end >\nend\n", 2, 21,
                        "expected ']'"},
        SyntaxErrorCase{"PlusBeforeANumber", "object A: TA\n  S = 'a' + 5\nend\n", 2, 11,
                        "unexpected character '+'"},
        SyntaxErrorCase{"PlusAtTheEndOfAString", "object A: TA\n  S = 'a' +\nend\n", 2, 11,
                        "unexpected character '+'"},
        SyntaxErrorCase{"TextAfterRoot", "object A: TA\nend\nobject B: TB\nend\n", 3, 1, "end of the text"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Both texts are well formed, with each opening matched by a closing, so depth is the only reason
// to refuse them. Objects and lists are tried separately. The test shows that 40 levels are too
// many, not where the limit lies.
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
    // The class comes first in the initializer but second in the text: "TForm1", "Form1" prints as
    // "object Form1: TForm1".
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

// Passes only while the form file is laid out exactly as the printer would write it, down to
// spacing and line ends, so an edit by hand has to keep to that layout.
TEST(PrintFormText, Unit1PrintsBackToItsSource) {
    std::string source = ReadSource("src/unit1.form");
    EXPECT_EQ(PrintFormText(ParseFormText(source)), source);
}

TEST(PrintFormText, RoundTripsAwkwardValues) {
    FormObject form{"TX", "", {}, {}, 0};
    // Values that are easy to lose on the way through text. Controls needs its explicit length
    // because it starts with a zero byte; the 8 also takes in the literal's terminator, so it ends
    // with one too. The magnitude of Min is one more than the largest positive 64-bit value, so it
    // cannot be read as a positive number and then negated. End and Object are property names that
    // spell keywords.
    form.Properties = {
        {"Quotes", "'''", 0},
        {"Controls", std::string("\0a\tb\r\n\x7F", 8), 0},
        {"Utf8", "gr\xC3\xBC\xC3\x9F", 0},
        {"Empty", "", 0},
        {"Min", std::numeric_limits<std::int64_t>::min(), 0},
        {"Max", std::numeric_limits<std::int64_t>::max(), 0},
        {"Nested", FormList{FormList{}, FormList{1, FormList{"x"}}, FormIdent{"id"}, false}, 0},
        {"Long", "It's " + std::string(70, 'x') + "\r\n" + std::string(30, '\'') + " end", 0},
        {"End", 1, 0},
        {"Object", 2, 0},
    };
    // Objects named after keywords, one inside the other: the parser has to tell the name "end"
    // from the word that closes an object.
    form.Children.push_back(FormObject{"TY", "end", {}, {FormObject{"TZ", "object", {}, {}, 0}}, 0});
    std::string text = PrintFormText(form);
    FormObject parsed = ParseFormText(text);
    EXPECT_TRUE(parsed == form) << text;
    // Printing the parsed tree again must give the same text, so saving a form repeatedly does not
    // change it.
    EXPECT_EQ(PrintFormText(parsed), text);
    // And through the binary stream.
    EXPECT_TRUE(ReadFormStream(WriteFormStream(parsed)) == form);
}

TEST(PrintFormText, RejectsWhatTheSyntaxCannotHold) {
    // A class name with a space would not read back as one identifier, so the printer throws
    // instead of writing it.
    EXPECT_THROW(PrintFormText(FormObject{"T X", "", {}, {}, 0}), EStreamError);
    // Written out, this identifier would be read back as the boolean true, since the parser takes
    // that word in any case.
    EXPECT_THROW(PrintFormText(FormObject{"TX", "", {{"P", FormIdent{"True"}, 0}}, {}, 0}), EStreamError);
}

}  // namespace
}  // namespace cl
