#include "streaming/text_format.h"

#include <charconv>
#include <optional>
#include <vector>

#include "core/class_info.h"
#include "streaming/binary_format.h"

namespace cl {

EFormSyntaxError::EFormSyntaxError(std::string_view file, std::size_t line, std::size_t column,
                                   std::string_view what)
    : EStreamError(std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                   std::string(what)),
      line_(line),
      column_(column) {}

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class TokenKind { Name, Integer, String, Equals, Colon, Open, Close, End };

struct Token {
    TokenKind Kind;
    std::string Text;  // a name or a string's bytes
    std::int64_t Integer = 0;
    std::size_t Line = 0, Column = 0;
};

std::string_view Describe(const Token& token) {
    switch (token.Kind) {
        case TokenKind::Name:
            return "a name";
        case TokenKind::Integer:
            return "an integer";
        case TokenKind::String:
            return "a string";
        case TokenKind::Equals:
            return "'='";
        case TokenKind::Colon:
            return "':'";
        case TokenKind::Open:
            return "'('";
        case TokenKind::Close:
            return "')'";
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
        Token token{TokenKind::End, {}, 0, line_, column_};
        if (pos_ >= text_.size()) return token;
        char c = text_[pos_];
        if (IsLetter(c)) {
            token.Kind = TokenKind::Name;
            token.Text = Name();
        } else if (IsDigit(c) ||
                   ((c == '-' || c == '+') && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
            token.Kind = TokenKind::Integer;
            token.Integer = Integer(token);
        } else if (c == '\'' || c == '#') {
            token.Kind = TokenKind::String;
            token.Text = String();
        } else {
            switch (c) {
                case '=':
                    token.Kind = TokenKind::Equals;
                    break;
                case ':':
                    token.Kind = TokenKind::Colon;
                    break;
                case '(':
                    token.Kind = TokenKind::Open;
                    break;
                case ')':
                    token.Kind = TokenKind::Close;
                    break;
                default: {
                    std::string what = "unexpected character ";
                    if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
                        what += "'" + std::string(1, c) + "'";
                    else
                        what += "#" + std::to_string(static_cast<unsigned char>(c));
                    Fail(line_, column_, what);
                }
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
        std::string name;
        for (;;) {
            while (pos_ < text_.size() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_]))) {
                name += text_[pos_];
                Advance();
            }
            if (pos_ < text_.size() && text_[pos_] == '.') {
                name += '.';
                Advance();
                if (pos_ >= text_.size() || !IsLetter(text_[pos_]))
                    Fail(line_, column_, "expected a name after '.'");
                continue;
            }
            return name;
        }
    }

    std::int64_t Integer(const Token& token) {
        std::size_t start = pos_;
        if (text_[pos_] == '-' || text_[pos_] == '+') Advance();
        while (pos_ < text_.size() && IsDigit(text_[pos_]))
            Advance();
        if (pos_ < text_.size() && IsLetter(text_[pos_]))
            Fail(line_, column_, "unexpected letter after a number");
        std::string_view digits = text_.substr(start, pos_ - start);
        if (digits.front() == '+') digits.remove_prefix(1);
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size())
            Fail(token.Line, token.Column, "integer " + std::string(digits) + " is out of the 64-bit range");
        return value;
    }

    // Quoted parts and #n character codes, written without space between.
    std::string String() {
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
                    text += text_[pos_];
                    Advance();
                }
            } else if (text_[pos_] == '#') {
                std::size_t line = line_, column = column_;
                Advance();
                unsigned code = 0;
                std::size_t digits = 0;
                while (pos_ < text_.size() && IsDigit(text_[pos_])) {
                    if (code < 1000) code = code * 10 + unsigned(text_[pos_] - '0');
                    ++digits;
                    Advance();
                }
                if (digits == 0) Fail(line, column, "expected a character code after '#'");
                if (code > 127)
                    Fail(line, column, "character code #" + std::to_string(code) + " is above 127");
                text += char(code);
            } else {
                break;
            }
        }
        return text;
    }

    std::string_view text_;
    std::string_view file_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1, column_ = 1;
};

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

    bool AtKeyword(std::string_view keyword) const {
        return current_.Kind == TokenKind::Name && SameText(current_.Text, keyword);
    }

    std::string PlainName(std::string_view what) {
        if (current_.Kind != TokenKind::Name) Expected(what);
        if (!IsFormIdentifier(current_.Text)) Fail(current_, std::string(what) + " may not contain '.'");
        return Take().Text;
    }

    FormObject Object(std::size_t depth) {
        if (!AtKeyword("object")) Expected("'object'");
        if (depth > kMaxFormDepth)
            Fail(current_, "objects nested deeper than " + std::to_string(kMaxFormDepth) + " levels");
        Take();
        FormObject object;
        if (next_.Kind == TokenKind::Colon) {
            object.Name = PlainName("an object name");
            Take();
        }
        object.ClassName = PlainName("a class name");

        while (current_.Kind == TokenKind::Name && next_.Kind == TokenKind::Equals) {
            FormProperty property;
            property.Name = Take().Text;
            Take();
            property.Value = Value(depth);
            object.Properties.push_back(std::move(property));
        }
        while (AtKeyword("object")) {
            object.Children.push_back(Object(depth + 1));
            if (current_.Kind == TokenKind::Name && next_.Kind == TokenKind::Equals)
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

    FormValue Value(std::size_t depth) {
        switch (current_.Kind) {
            case TokenKind::Integer:
                return Take().Integer;
            case TokenKind::String:
                return Take().Text;
            case TokenKind::Name: {
                if (AtKeyword("true") || AtKeyword("false")) {
                    bool value = AtKeyword("true");
                    Take();
                    return value;
                }
                return FormIdent{PlainName("an identifier value")};
            }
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

void PrintString(std::string& out, std::string_view text) {
    if (text.empty()) {
        out += "''";
        return;
    }
    bool quoted = false;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        bool printable = byte >= 0x20 && byte != 0x7F;
        if (printable != quoted) {
            out += '\'';
            quoted = printable;
        }
        if (!printable) {
            out += '#';
            out += std::to_string(byte);
        } else if (c == '\'') {
            out += "''";
        } else {
            out += c;
        }
    }
    if (quoted) out += '\'';
}

void PrintValue(std::string& out, const FormValue& value, std::size_t indent) {
    if (value.IsInteger()) {
        out += std::to_string(value.Integer());
    } else if (value.IsString()) {
        PrintString(out, value.String());
    } else if (value.IsIdent()) {
        const std::string& name = value.Ident();
        if (!IsFormIdentifier(name) || SameText(name, "true") || SameText(name, "false"))
            throw EStreamError("the identifier value \"" + name + "\" cannot be written as text");
        out += name;
    } else if (value.IsBoolean()) {
        out += value.Boolean() ? "True" : "False";
    } else if (value.List().empty()) {
        out += "()";
    } else {
        out += "(\n";
        for (const FormValue& item : value.List()) {
            out.append(indent + 2, ' ');
            PrintValue(out, item, indent + 2);
            out += '\n';
        }
        out.append(indent, ' ');
        out += ')';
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
    for (const FormProperty& property : object.Properties) {
        if (!IsFormIdentifier(property.Name, true))
            throw EStreamError("the property name \"" + property.Name + "\" cannot be written as text");
        out.append(indent + 2, ' ');
        out += property.Name + " = ";
        PrintValue(out, property.Value, indent + 2);
        out += '\n';
    }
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
