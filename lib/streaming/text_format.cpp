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
#include "streaming/utf8.h"

namespace cl {

EFormSyntaxError::EFormSyntaxError(std::string_view file, std::size_t line, std::size_t column,
                                   std::string_view what)
    : EStreamError(detail::FormErrorMessage(
          what, {.File = file, .Position = {0, std::uint32_t(line), std::uint32_t(column)}})),
      line_(line),
      column_(column) {}

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class TokenKind {
    Name,
    Number,
    String,
    Binary,
    Equals,
    Colon,
    Comma,
    Open,
    Close,
    OpenSet,
    CloseSet,
    OpenCollection,
    CloseCollection,
    End
};

struct Token {
    TokenKind Kind;
    std::string Text;   // a name, a string's UTF-8 text, a number's spelling, binary bytes
    bool Wide = false;  // a string with a character code above 127
    std::uint32_t Line = 0, Column = 0;
};

std::string_view Describe(const Token& token) {
    switch (token.Kind) {
        case TokenKind::Name:
            return "a name";
        case TokenKind::Number:
            return "a number";
        case TokenKind::String:
            return "a string";
        case TokenKind::Binary:
            return "binary data";
        case TokenKind::Equals:
            return "'='";
        case TokenKind::Colon:
            return "':'";
        case TokenKind::Comma:
            return "','";
        case TokenKind::Open:
            return "'('";
        case TokenKind::Close:
            return "')'";
        case TokenKind::OpenSet:
            return "'['";
        case TokenKind::CloseSet:
            return "']'";
        case TokenKind::OpenCollection:
            return "'<'";
        case TokenKind::CloseCollection:
            return "'>'";
        case TokenKind::End:
            return "the end of the text";
    }
    return {};
}

class Lexer {
public:
    Lexer(std::string_view text, std::string_view file) : text_(text), file_(file) {}

    [[noreturn]] void Fail(std::size_t line, std::size_t column, std::string_view what) const {
        throw EFormSyntaxError(file_, line, column, what);
    }

    Token Next() {
        SkipBlanks();
        Token token{TokenKind::End, {}, false, line_, column_};
        if (pos_ >= text_.size()) return token;
        char c = text_[pos_];
        if (IsLetter(c)) {
            token.Kind = TokenKind::Name;
            token.Text = Name();
        } else if (IsDigit(c) ||
                   ((c == '-' || c == '+') && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
            token.Kind = TokenKind::Number;
            token.Text = Number();
        } else if (c == '\'' || c == '#') {
            token.Kind = TokenKind::String;
            token.Text = String(token.Wide);
        } else if (c == '{') {
            token.Kind = TokenKind::Binary;
            token.Text = Binary();
        } else {
            static constexpr std::pair<char, TokenKind> kPunctuation[] = {
                {'=', TokenKind::Equals},         {':', TokenKind::Colon},
                {',', TokenKind::Comma},          {'(', TokenKind::Open},
                {')', TokenKind::Close},          {'[', TokenKind::OpenSet},
                {']', TokenKind::CloseSet},       {'<', TokenKind::OpenCollection},
                {'>', TokenKind::CloseCollection}};
            bool found = false;
            for (auto [ch, kind] : kPunctuation)
                if (c == ch) token.Kind = kind, found = true;
            if (!found) {
                std::string what = "unexpected character ";
                if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
                    what += "'" + std::string(1, c) + "'";
                else
                    what += "#" + std::to_string(static_cast<unsigned char>(c));
                Fail(line_, column_, what);
            }
            Advance();
        }
        return token;
    }

private:
    void Advance() {
        if (text_[pos_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        ++pos_;
    }

    void SkipBlanks() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                Advance();
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    Advance();
            } else {
                break;
            }
        }
    }

    std::string Name() {
        std::size_t start = pos_;
        for (;;) {
            while (pos_ < text_.size() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_])))
                Advance();
            if (pos_ < text_.size() && text_[pos_] == '.') {
                Advance();
                if (pos_ >= text_.size() || !IsLetter(text_[pos_]))
                    Fail(line_, column_, "expected a name after '.'");
                continue;
            }
            return std::string(text_.substr(start, pos_ - start));
        }
    }

    // A number's spelling: a sign, digits, a fraction, an exponent and a
    // one-letter suffix that names a float's kind. The parser reads it.
    std::string Number() {
        std::size_t start = pos_;
        auto digits = [&] {
            while (pos_ < text_.size() && IsDigit(text_[pos_]))
                Advance();
        };
        if (text_[pos_] == '-' || text_[pos_] == '+') Advance();
        digits();
        if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsDigit(text_[pos_ + 1])) {
            Advance();
            digits();
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            std::size_t sign = pos_ + 1 < text_.size() && (text_[pos_ + 1] == '-' || text_[pos_ + 1] == '+');
            if (pos_ + 1 + sign < text_.size() && IsDigit(text_[pos_ + 1 + sign])) {
                Advance();
                if (sign) Advance();
                digits();
            }
        }
        if (pos_ < text_.size() && IsLetter(text_[pos_])) {
            std::uint32_t column = column_;
            Advance();
            if (pos_ < text_.size() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_])))
                Fail(line_, column, "unexpected letter after a number");
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    // Quoted parts and #n character codes, written without space between.
    // Text between quotes must be UTF-8; a code above 127 makes the string
    // a wide one.
    std::string String(bool& wide) {
        std::string text;
        while (pos_ < text_.size()) {
            if (text_[pos_] == '\'') {
                std::size_t line = line_, column = column_;
                Advance();
                for (;;) {
                    if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
                        Fail(line, column, "unterminated string");
                    if (text_[pos_] == '\'') {
                        Advance();
                        if (pos_ < text_.size() && text_[pos_] == '\'') {
                            text += '\'';
                            Advance();
                            continue;
                        }
                        break;
                    }
                    if (static_cast<unsigned char>(text_[pos_]) >= 0x80) {
                        std::size_t end = pos_;
                        if (detail::DecodeUtf8(text_, end) == detail::kBadUtf8)
                            Fail(line_, column_, "the text is not valid UTF-8 here");
                        text.append(text_.substr(pos_, end - pos_));
                        pos_ = end;
                        ++column_;
                        continue;
                    }
                    text += text_[pos_];
                    Advance();
                }
            } else if (text_[pos_] == '#') {
                std::size_t line = line_, column = column_;
                Advance();
                std::uint32_t code = 0;
                std::size_t digits = 0;
                while (pos_ < text_.size() && IsDigit(text_[pos_])) {
                    if (code <= 0x10FFFF) code = code * 10 + std::uint32_t(text_[pos_] - '0');
                    ++digits;
                    Advance();
                }
                if (digits == 0) Fail(line, column, "expected a character code after '#'");
                if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    Fail(line, column,
                         "character code #" + std::to_string(code) + " is not a Unicode character");
                if (code > 127) wide = true;
                detail::AppendUtf8(text, code);
            } else {
                break;
            }
        }
        return text;
    }

    // "{", pairs of hex digits with blanks between, "}".
    std::string Binary() {
        std::size_t line = line_, column = column_;
        Advance();
        std::string bytes;
        int high = -1;
        for (;;) {
            SkipBlanks();
            if (pos_ >= text_.size()) Fail(line, column, "unterminated binary data");
            char c = text_[pos_];
            if (c == '}') {
                if (high >= 0) Fail(line_, column_, "binary data has an odd number of hex digits");
                Advance();
                return bytes;
            }
            int digit = HexDigit(c);
            if (digit < 0) Fail(line_, column_, "expected a hex digit or '}' in binary data");
            if (high < 0) {
                high = digit;
            } else {
                bytes += char(high << 4 | digit);
                high = -1;
            }
            Advance();
        }
    }

    std::string_view text_;
    std::string_view file_;
    std::size_t pos_ = 0;
    std::uint32_t line_ = 1, column_ = 1;
};

// Reads the whole of `digits` as the nearest F; false if it is out of range.
// Long doubles go through strtold: from_chars does not read them exactly
// everywhere, nor some denormals of any type. A program leaves the C
// locale as it is, so the point is '.'.
template <class F>
bool ParseFloat(std::string_view digits, F& value) {
    if constexpr (!std::is_same_v<F, long double>) {
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (end != digits.data() + digits.size()) return false;
        if (error == std::errc()) return std::isfinite(value);
        if (error != std::errc::result_out_of_range) return false;
    }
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
    if (whole.empty() || fraction.size() > 4) return false;
    std::uint64_t magnitude = 0;
    for (char c : whole) {
        if (!IsDigit(c) || magnitude > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return false;
        magnitude = magnitude * 10 + std::uint64_t(c - '0');
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (i < fraction.size() && !IsDigit(fraction[i])) return false;
        if (magnitude > std::numeric_limits<std::uint64_t>::max() / 10) return false;
        magnitude = magnitude * 10 + (i < fraction.size() ? std::uint64_t(fraction[i] - '0') : 0);
    }
    std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) return false;
    value = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
    return true;
}

class TextParser {
public:
    TextParser(std::string_view text, std::string_view file) : lexer_(text, file) {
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

    [[noreturn]] void Expected(std::string_view what) const {
        Fail(current_, "expected " + std::string(what) + ", found " + std::string(Describe(current_)) +
                           (current_.Kind == TokenKind::Name ? " '" + current_.Text + "'" : ""));
    }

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
        if (!IsFormIdentifier(current_.Text)) Fail(current_, std::string(what) + " may not contain '.'");
        return Take().Text;
    }

    bool AtProperty() const { return current_.Kind == TokenKind::Name && next_.Kind == TokenKind::Equals; }

    void Properties(std::vector<FormProperty>& properties, std::size_t depth) {
        while (AtProperty()) {
            FormProperty& property = properties.emplace_back();
            property.Line = current_.Line;
            property.Column = current_.Column;
            property.Name = Take().Text;
            Take();
            property.Value = Value(depth);
        }
    }

    FormObject Object(std::size_t depth) {
        if (!AtKeyword("object")) Expected("'object'");
        if (depth > kMaxFormDepth)
            Fail(current_, "objects nested deeper than " + std::to_string(kMaxFormDepth) + " levels");
        FormObject object;
        object.Line = current_.Line;
        object.Column = current_.Column;
        Take();
        if (next_.Kind == TokenKind::Colon) {
            object.Name = PlainName("an object name");
            Take();
        }
        object.ClassName = PlainName("a class name");
        Properties(object.Properties, depth);
        while (AtKeyword("object")) {
            object.Children.push_back(Object(depth + 1));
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
        char suffix = IsLetter(spelling.back()) ? char(spelling.back() | 0x20) : 0;
        std::string_view digits = spelling.substr(0, spelling.size() - (suffix ? 1 : 0));
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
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
        if (current_.Kind == TokenKind::CloseSet) return Take(), set;
        for (;;) {
            set.Names.push_back(PlainName("a set member"));
            if (set.Names.size() > kMaxFormListSize)
                Fail(current_, "set of more than " + std::to_string(kMaxFormListSize) + " members");
            if (current_.Kind == TokenKind::CloseSet) return Take(), set;
            Expect(TokenKind::Comma, "',' or ']'");
        }
    }

    FormCollection Collection(std::size_t depth) {
        if (depth >= kMaxFormDepth)
            Fail(current_, "values nested deeper than " + std::to_string(kMaxFormDepth) + " levels");
        FormCollection collection;
        Take();
        while (current_.Kind != TokenKind::CloseCollection) {
            if (!AtKeyword("item")) Expected("'item' or '>'");
            if (collection.Items.size() >= kMaxFormListSize)
                Fail(current_, "collection of more than " + std::to_string(kMaxFormListSize) + " items");
            FormCollectionItem& item = collection.Items.emplace_back();
            Take();
            if (current_.Kind == TokenKind::OpenSet) {
                Take();
                if (current_.Kind != TokenKind::Number) Expected("an order value");
                Token order = Take();
                FormValue value = Number(order);
                if (!value.IsInteger() || value.Integer() < std::numeric_limits<std::int32_t>::min() ||
                    value.Integer() > std::numeric_limits<std::int32_t>::max())
                    Fail(order, "an order value is a 32-bit integer");
                item.Order = value.Integer();
                Expect(TokenKind::CloseSet, "']'");
            }
            Properties(item.Properties, depth + 1);
            if (!AtKeyword("end")) Expected("a property or 'end'");
            Take();
        }
        Take();
        return collection;
    }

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
                std::string bytes = Take().Text;
                return FormBinary{std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
            }
            case TokenKind::Name: {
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
                if (depth >= kMaxFormDepth)
                    Fail(current_, "lists nested deeper than " + std::to_string(kMaxFormDepth) + " levels");
                Take();
                FormList list;
                while (current_.Kind != TokenKind::Close) {
                    if (current_.Kind == TokenKind::End) Expected("a value or ')'");
                    if (list.size() >= kMaxFormListSize)
                        Fail(current_, "list of more than " + std::to_string(kMaxFormListSize) + " values");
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

// ---- Printing -------------------------------------------------------------

// Printable ASCII goes between quotes, other characters as #n: control
// characters always, and the rest only in a wide string, where they mark it.
void PrintString(std::string& out, std::string_view text, bool wide) {
    if (text.empty()) {
        out += "''";
        return;
    }
    bool quoted = false;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t start = pos;
        char32_t code = detail::DecodeUtf8(text, pos);
        if (code == detail::kBadUtf8) throw EStreamError("a string value is not valid UTF-8");
        bool printable = code >= 0x20 && code != 0x7F && (code < 0x80 || !wide);
        if (printable != quoted) {
            out += '\'';
            quoted = printable;
        }
        if (!printable) {
            out += '#';
            out += std::to_string(std::uint32_t(code));
        } else if (code == '\'') {
            out += "''";
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    if (quoted) out += '\'';
}

// The shortest digits that read back as the same value, always with a
// point or an exponent so that they read as a float.
template <class F>
void PrintFloat(std::string& out, F value, std::string_view suffix) {
    if (!std::isfinite(value)) throw EStreamError("a float value is not a finite number");
    char digits[64];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string_view text(digits, std::size_t(end - digits));
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
    out += suffix;
}

void PrintCurrency(std::string& out, std::int64_t tenThousandths) {
    std::uint64_t magnitude =
        tenThousandths < 0 ? 0 - std::uint64_t(tenThousandths) : std::uint64_t(tenThousandths);
    if (tenThousandths < 0) out += '-';
    out += std::to_string(magnitude / 10000);
    std::string fraction = std::to_string(magnitude % 10000 + 10000).substr(1);
    while (fraction.size() > 1 && fraction.back() == '0')
        fraction.pop_back();
    out += '.' + fraction + 'c';
}

bool IsKeywordValue(std::string_view name) {
    return SameText(name, "true") || SameText(name, "false") || SameText(name, "nil");
}

void PrintProperties(std::string& out, const std::vector<FormProperty>& properties, std::size_t indent);

void PrintValue(std::string& out, const FormValue& value, std::size_t indent) {
    switch (value.Kind()) {
        case FormKind::Integer:
            out += std::to_string(value.Integer());
            return;
        case FormKind::String:
            return PrintString(out, value.String(), false);
        case FormKind::WideString:
            return PrintString(out, value.As<FormWideString>().Text, true);
        case FormKind::Ident: {
            const std::string& name = value.Ident();
            if (!IsFormIdentifier(name) || IsKeywordValue(name))
                throw EStreamError("the identifier value \"" + name + "\" cannot be written as text");
            out += name;
            return;
        }
        case FormKind::Boolean:
            out += value.Boolean() ? "True" : "False";
            return;
        case FormKind::Nil:
            out += "nil";
            return;
        case FormKind::Extended:
            return PrintFloat(out, value.As<FormExtended>().Value(), "");
        case FormKind::Single:
            return PrintFloat(out, value.As<FormSingle>().Value, "s");
        case FormKind::Double:
            return PrintFloat(out, value.As<FormDouble>().Value, "f");
        case FormKind::Date:
            return PrintFloat(out, value.As<FormDate>().Value, "d");
        case FormKind::Currency:
            return PrintCurrency(out, value.As<FormCurrency>().TenThousandths);
        case FormKind::Set: {
            out += '[';
            bool first = true;
            for (const std::string& name : value.As<FormSet>().Names) {
                if (!IsFormIdentifier(name))
                    throw EStreamError("the set member \"" + name + "\" cannot be written as text");
                out += first ? "" : ", ";
                out += name;
                first = false;
            }
            out += ']';
            return;
        }
        case FormKind::Binary: {
            const auto& bytes = value.As<FormBinary>().Bytes;
            out += '{';
            static constexpr char kHex[] = "0123456789ABCDEF";
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (i % 32 == 0) {
                    out += '\n';
                    out.append(indent + 2, ' ');
                }
                out += kHex[bytes[i] >> 4];
                out += kHex[bytes[i] & 15];
            }
            if (!bytes.empty()) {
                out += '\n';
                out.append(indent, ' ');
            }
            out += '}';
            return;
        }
        case FormKind::Collection: {
            const auto& items = value.As<FormCollection>().Items;
            out += '<';
            for (const FormCollectionItem& item : items) {
                out += '\n';
                out.append(indent + 2, ' ');
                out += "item";
                if (item.Order) out += " [" + std::to_string(*item.Order) + "]";
                out += '\n';
                PrintProperties(out, item.Properties, indent + 4);
                out.append(indent + 2, ' ');
                out += "end";
            }
            out += '>';
            return;
        }
        case FormKind::List: {
            const FormList& list = value.List();
            if (list.empty()) {
                out += "()";
                return;
            }
            out += "(\n";
            for (const FormValue& item : list) {
                out.append(indent + 2, ' ');
                PrintValue(out, item, indent + 2);
                out += '\n';
            }
            out.append(indent, ' ');
            out += ')';
            return;
        }
    }
}

void PrintProperties(std::string& out, const std::vector<FormProperty>& properties, std::size_t indent) {
    for (const FormProperty& property : properties) {
        if (!IsFormIdentifier(property.Name, true))
            throw EStreamError("the property name \"" + property.Name + "\" cannot be written as text");
        out.append(indent, ' ');
        out += property.Name + " = ";
        PrintValue(out, property.Value, indent);
        out += '\n';
    }
}

void PrintObject(std::string& out, const FormObject& object, std::size_t indent) {
    if (!IsFormIdentifier(object.ClassName))
        throw EStreamError("the class name \"" + object.ClassName + "\" cannot be written as text");
    if (!object.Name.empty() && !IsFormIdentifier(object.Name))
        throw EStreamError("the object name \"" + object.Name + "\" cannot be written as text");
    out.append(indent, ' ');
    out += "object ";
    out += object.Name.empty() ? object.ClassName : object.Name + ": " + object.ClassName;
    out += '\n';
    PrintProperties(out, object.Properties, indent + 2);
    for (const FormObject& child : object.Children)
        PrintObject(out, child, indent + 2);
    out.append(indent, ' ');
    out += "end\n";
}

}  // namespace

FormObject ParseFormText(std::string_view text, std::string_view fileName) {
    return TextParser(text, fileName).Parse();
}

std::string PrintFormText(const FormObject& form) {
    std::string out;
    PrintObject(out, form, 0);
    return out;
}

}  // namespace cl
