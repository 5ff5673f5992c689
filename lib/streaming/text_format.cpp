/*
 * Turns the text of a form description into a FormObject tree by recursive descent. A lexer
 * supplies tokens, and the parser holds the current one and the one after it, choosing what to
 * read next from these two alone. Objects read their properties and then their children, calling
 * back into themselves. Property values go through one dispatcher that handles scalars, sets,
 * lists and collections, the last two recursing with a depth count. Number tokens are converted by
 * small helpers that report failure by returning false, which the parser turns into an error at
 * the token's place. Errors leave by exception, so no partial tree reaches the caller.
 */
#include "streaming/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/class_info.h"
#include "streaming/binary_format.h"
#include "streaming/form_error.h"
#include "streaming/text_lexer.h"

namespace cl {

// The offset is given as 0, which counts as unknown, since text is located by line and column;
// both are narrowed to 32 bits to fit a FormPosition.
EFormSyntaxError::EFormSyntaxError(std::string_view file, std::size_t line, std::size_t column,
                                   std::string_view what)
    : EStreamError(detail::FormError<EStreamError>(
          what, {.File = file, .Position = {0, std::uint32_t(line), std::uint32_t(column)}})) {}

namespace {

using detail::Lexer;
using detail::Token;
using detail::TokenKind;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the whole of `digits` as the nearest F; false if it is out of range.
// Long doubles go through strtold: from_chars does not read them exactly
// everywhere, nor some denormals of any type. A program leaves the C
// locale as it is, so the point is '.'.
template <class F>
bool ParseFloat(std::string_view digits, F& value) {
    if constexpr (!std::is_same_v<F, long double>) {
        // from_chars stops at the first character it can't use, so the end is compared too;
        // otherwise "1.5x" would pass as 1.5.
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (end != digits.data() + digits.size()) return false;
        // from_chars also accepts spellings such as "inf" and "nan", hence the check for a finite
        // result.
        if (error == std::errc()) return std::isfinite(value);
        // Out of range covers results too small as well as too large, so this case falls through
        // to strtold, where a denormal can still be read and an infinity is refused at the end.
        if (error != std::errc::result_out_of_range) return false;
    }
    // strtold needs a terminating null, which a string_view does not promise.
    std::string copy(digits);
    char* end = nullptr;
    long double wide = std::strtold(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    value = static_cast<F>(wide);
    return std::isfinite(value);
}

// "12.3456" as ten-thousandths.
bool ParseCurrency(std::string_view digits, std::int64_t& value) {
    bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    std::size_t dot = digits.find('.');
    std::string_view whole = digits.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : digits.substr(dot + 1);
    // A whole part is required, so ".5" is refused. A fifth decimal is refused rather than
    // rounded.
    if (whole.empty() || fraction.size() > 4) return false;
    std::uint64_t magnitude = 0;
    for (char c : whole) {
        // The bound leaves room for the largest digit: at or below it, magnitude * 10 + 9 still
        // fits in 64 bits.
        if (!IsDigit(c) || magnitude > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return false;
        magnitude = magnitude * 10 + std::uint64_t(c - '0');
    }
    // Runs four times whatever the length of the fraction, padding with zeros: "12.34" goes 12,
    // 123, 1234, 12340, 123400.
    for (std::size_t i = 0; i < 4; ++i) {
        if (i < fraction.size() && !IsDigit(fraction[i])) return false;
        if (magnitude > std::numeric_limits<std::uint64_t>::max() / 10) return false;
        magnitude = magnitude * 10 + (i < fraction.size() ? std::uint64_t(fraction[i] - '0') : 0);
    }
    // The negative range reaches one further than the positive, so -922337203685477.5808 is
    // accepted and its positive counterpart is not.
    std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) return false;
    // Negating while still unsigned avoids signed overflow for the lowest value, whose magnitude
    // has no positive int64 form.
    value = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
    return true;
}

// Each parsing method expects current_ to be the first token of its construct and leaves it on the
// first token after it. Depth starts at 1 for the root object and is shared by nested objects,
// lists and collections, which bounds the recursion.
class TextParser {
public:
    TextParser(std::string_view text, std::string_view file) : lexer_(text, file) {
        // Both lookahead tokens are filled before parsing starts, so a lexical error in either is
        // already raised by the constructor.
        current_ = lexer_.Next();
        next_ = lexer_.Next();
    }

    FormObject Parse() {
        FormObject root = Object(1);
        if (current_.Kind != TokenKind::End)
            Fail(current_, "expected the end of the text after the root object");
        return root;
    }

private:
    [[noreturn]] void Fail(const Token& at, std::string_view what) const {
        lexer_.Fail(at.Line, at.Column, what);
    }

    // Reports at current_, so it has to be called before the offending token is taken.
    [[noreturn]] void Expected(std::string_view what) const {
        Fail(current_, "expected " + std::string(what) + ", found " + std::string(Describe(current_)) +
                           (current_.Kind == TokenKind::Name ? " '" + current_.Text + "'" : ""));
    }

    // Reads one token ahead of the new current one. Taking the root's "end" therefore asks the
    // lexer for a token once more after it has given End, which it must tolerate.
    Token Take() {
        Token token = std::move(current_);
        current_ = std::move(next_);
        next_ = lexer_.Next();
        return token;
    }

    void Expect(TokenKind kind, std::string_view what) {
        if (current_.Kind != kind) Expected(what);
        Take();
    }

    bool AtKeyword(std::string_view keyword) const {
        return current_.Kind == TokenKind::Name && SameText(current_.Text, keyword);
    }

    std::string PlainName(std::string_view what) {
        if (current_.Kind != TokenKind::Name) Expected(what);
        // Checked before the name is taken, so that the error points at the name itself.
        if (!IsFormIdentifier(current_.Text)) Fail(current_, std::string(what) + " may not contain '.'");
        return Take().Text;
    }

    // The token after the name decides, so a property may even be called "end" or "object": "end =
    // 5" is a property, a bare "end" closes the block.
    bool AtProperty() const { return current_.Kind == TokenKind::Name && next_.Kind == TokenKind::Equals; }

    void Properties(std::vector<FormProperty>& properties, std::size_t depth) {
        while (AtProperty()) {
            FormProperty& property = properties.emplace_back();
            property.Line = current_.Line;
            property.Column = current_.Column;
            // Taken without PlainName because property names may be dotted, as in "Items.Strings".
            property.Name = Take().Text;
            // Drops the "=" that AtProperty has already seen.
            Take();
            property.Value = Value(depth);
        }
    }

    FormObject Object(std::size_t depth) {
        if (!AtKeyword("object")) Expected("'object'");
        if (depth > MaxFormDepth)
            Fail(current_, "objects nested deeper than " + std::to_string(MaxFormDepth) + " levels");
        FormObject object;
        object.Line = current_.Line;
        object.Column = current_.Column;
        Take();
        // With "object" taken, a colon in second place means the current name is the object's:
        // "object Form1: TForm1" has one, "object TForm1" does not, and its name stays empty.
        if (next_.Kind == TokenKind::Colon) {
            object.Name = PlainName("an object name");
            Take();
        }
        object.ClassName = PlainName("a class name");
        Properties(object.Properties, depth);
        while (AtKeyword("object")) {
            object.Children.push_back(Object(depth + 1));
            // Without this check a late property would end the loop and be reported only as a
            // missing "end".
            if (AtProperty())
                Fail(current_,
                     "property " + current_.Text + " follows a child object; properties come first");
        }
        if (!AtKeyword("end"))
            Expected(object.Properties.empty() && object.Children.empty()
                         ? "a property, 'object' or 'end'"
                         : "another property, 'object' or 'end'");
        Take();
        return object;
    }

    [[noreturn]] void BadNumber(const Token& token, std::string_view what) const {
        Fail(token, "number " + token.Text + " " + std::string(what));
    }

    FormValue Number(const Token& token) {
        std::string_view spelling = token.Text;
        // Setting bit 0x20 lowers an ASCII letter, so "0.25S" and "0.25s" both give the suffix 's'
        // and the digits "0.25".
        char suffix = detail::IsNameStart(spelling.back()) ? char(spelling.back() | 0x20) : 0;
        std::string_view digits = spelling.substr(0, spelling.size() - (suffix ? 1 : 0));
        // from_chars does not accept a leading plus sign.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        // Matters only without a suffix: "350" becomes an integer, "1.5" and "1e3" extended
        // floats. With a suffix, "2s" is a single even though it has no point.
        bool isFloat = digits.find_first_of(".eE") != std::string_view::npos;
        switch (suffix) {
            case 0:
                if (isFloat) {
                    long double value;
                    if (!ParseFloat(digits, value)) BadNumber(token, "is out of the extended range");
                    return FormExtended::From(value);
                } else {
                    std::int64_t value = 0;
                    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
                    if (error != std::errc() || end != digits.data() + digits.size())
                        BadNumber(token, "is out of the 64-bit range");
                    return value;
                }
            case 's': {
                float value;
                if (!ParseFloat(digits, value)) BadNumber(token, "is out of the single range");
                return FormSingle{value};
            }
            case 'f': {
                double value;
                if (!ParseFloat(digits, value)) BadNumber(token, "is out of the double range");
                return FormDouble{value};
            }
            case 'd': {
                double value;
                if (!ParseFloat(digits, value)) BadNumber(token, "is out of the date range");
                return FormDate{value};
            }
            case 'c': {
                std::int64_t value;
                if (!ParseCurrency(digits, value))
                    BadNumber(token, "is not a currency value (at most 4 decimals, within 64 bits)");
                return FormCurrency{value};
            }
            default:
                Fail(token, "unexpected letter after a number: " + std::string(1, spelling.back()) +
                                " (s single, f double, d date, c currency)");
        }
    }

    FormSet Set() {
        FormSet set;
        Take();
        // An empty set is allowed only here; after a comma a name must follow, so "[akLeft,]" is
        // an error.
        if (current_.Kind == TokenKind::CloseSet) return Take(), set;
        for (;;) {
            set.Names.push_back(PlainName("a set member"));
            if (set.Names.size() > MaxFormListSize)
                Fail(current_, "set of more than " + std::to_string(MaxFormListSize) + " members");
            if (current_.Kind == TokenKind::CloseSet) return Take(), set;
            Expect(TokenKind::Comma, "',' or ']'");
        }
    }

    FormCollection Collection(std::size_t depth) {
        if (depth >= MaxFormDepth)
            Fail(current_, "values nested deeper than " + std::to_string(MaxFormDepth) + " levels");
        FormCollection collection;
        Take();
        while (current_.Kind != TokenKind::CloseCollection) {
            if (!AtKeyword("item")) Expected("'item' or '>'");
            if (collection.Items.size() >= MaxFormListSize)
                Fail(current_, "collection of more than " + std::to_string(MaxFormListSize) + " items");
            FormCollectionItem& item = collection.Items.emplace_back();
            Take();
            // A property starts with a name, so a "[" straight after "item" can only open the
            // order value.
            if (current_.Kind == TokenKind::OpenSet) {
                Take();
                if (current_.Kind != TokenKind::Number) Expected("an order value");
                // Kept so that a range error points at the number and not at the token after it.
                Token order = Take();
                FormValue value = Number(order);
                // The kind is tested first because Integer() throws for a value of another kind,
                // such as 1.5 or 3c.
                if (!value.IsInteger() || value.Integer() < std::numeric_limits<std::int32_t>::min() ||
                    value.Integer() > std::numeric_limits<std::int32_t>::max())
                    Fail(order, "an order value is a 32-bit integer");
                item.Order = value.Integer();
                Expect(TokenKind::CloseSet, "']'");
            }
            // Properties of an item count as one level deeper, so a list or collection inside them
            // meets the depth limit sooner.
            Properties(item.Properties, depth + 1);
            if (!AtKeyword("end")) Expected("a property or 'end'");
            Take();
        }
        Take();
        return collection;
    }

    // `depth` is the level of the enclosing object, item or list. Scalars and sets ignore it,
    // since they cannot nest.
    FormValue Value(std::size_t depth) {
        switch (current_.Kind) {
            case TokenKind::Number: {
                Token token = Take();
                return Number(token);
            }
            case TokenKind::String: {
                Token token = Take();
                if (token.Wide) return FormWideString{std::move(token.Text)};
                return std::move(token.Text);
            }
            case TokenKind::Binary: {
                // The token's text already holds the raw bytes, not hex digits; converting each
                // char to uint8_t keeps its bits.
                std::string bytes = Take().Text;
                return FormBinary{std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
            }
            case TokenKind::Name: {
                // Tested before the identifier case, so True, False and nil in any letter case
                // never become a FormIdent.
                if (AtKeyword("true") || AtKeyword("false")) {
                    bool value = AtKeyword("true");
                    Take();
                    return value;
                }
                if (AtKeyword("nil")) return Take(), FormNil{};
                return FormIdent{PlainName("an identifier value")};
            }
            case TokenKind::OpenSet:
                return Set();
            case TokenKind::OpenCollection:
                return Collection(depth);
            case TokenKind::Open: {
                // A list adds a level of its own, so it is refused once the level around it is
                // already the deepest allowed.
                if (depth >= MaxFormDepth)
                    Fail(current_, "lists nested deeper than " + std::to_string(MaxFormDepth) + " levels");
                Take();
                FormList list;
                while (current_.Kind != TokenKind::Close) {
                    // At the end of the text, Value would complain too, but without mentioning
                    // that ")" could have closed the list.
                    if (current_.Kind == TokenKind::End) Expected("a value or ')'");
                    if (list.size() >= MaxFormListSize)
                        Fail(current_, "list of more than " + std::to_string(MaxFormListSize) + " values");
                    // Values follow one another without commas; a comma here reaches the default
                    // case of the nested call and is an error.
                    list.push_back(Value(depth + 1));
                }
                Take();
                return list;
            }
            default:
                Expected("a value");
        }
    }

    Lexer lexer_;
    Token current_;
    Token next_;
};

}  // namespace

// The tree owns its strings, so it stays valid after the text is gone.
FormObject ParseFormText(std::string_view text, std::string_view fileName) {
    return TextParser(text, fileName).Parse();
}

}  // namespace cl
