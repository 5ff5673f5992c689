/*
 * Cuts the text into tokens, one for a call of Next. Next skips blanks and comments, then chooses
 * a reader by the character it stands on; the reader starts on its token's first character and
 * stops just past the last. They share one position, kept as an offset with a line and a column,
 * so whatever moves the offset must keep the other two in step. Malformed input ends in Fail,
 * which throws with a position. Numbers keep their spelling, while strings and binary data are
 * decoded here.
 */
#include "streaming/text_lexer.h"

#include <utility>

#include "streaming/text_format.h"
#include "streaming/utf8.h"

// GCC 12 at -O2 and above reports overlapping copies inside std::string's
// operator+ of a literal and a string, which never overlap: a known false
// positive of that version (-Wrestrict), silenced in this file only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace cl::detail {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// ASCII letters only: a byte of 0x80 or above matches no range, so a non-ASCII letter outside a
// string or a comment ends up as an unexpected character in Next.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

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
    // Reached only if Kind holds a value outside the enumeration.
    return {};
}

void Lexer::Fail(std::size_t line, std::size_t column, std::string_view what) const {
    throw EFormSyntaxError(file_, line, column, what);
}

// The order of the tests matters little except for signs: "-" or "+" starts a number only with a
// digit right after it, so "+5" is one token and "+ 5" fails at the sign.
Token Lexer::Next() {
    SkipBlanks();
    // Built after the blanks are skipped, so the position is that of the token itself. The kind
    // stays End when no text is left.
    Token token{TokenKind::End, {}, false, line_, column_};
    if (pos_ < text_.size()) {
        char c = text_[pos_];
        if (IsNameStart(c)) {
            token.Kind = TokenKind::Name;
            token.Text = Name();
        } else if (IsDigit(c) ||
                   ((c == '-' || c == '+') && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
            token.Kind = TokenKind::Number;
            token.Text = Number();
        } else if (AtStringPart()) {
            token.Kind = TokenKind::String;
            token.Text = String(token.Wide);
        } else if (c == '{') {
            token.Kind = TokenKind::Binary;
            token.Text = Binary();
        } else {
            static constexpr std::pair<char, TokenKind> punctuation[] = {
                {'=', TokenKind::Equals},         {':', TokenKind::Colon},
                {',', TokenKind::Comma},          {'(', TokenKind::Open},
                {')', TokenKind::Close},          {'[', TokenKind::OpenSet},
                {']', TokenKind::CloseSet},       {'<', TokenKind::OpenCollection},
                {'>', TokenKind::CloseCollection}};
            bool found = false;
            for (auto [ch, kind] : punctuation)
                if (c == ch) token.Kind = kind, found = true;
            if (!found) {
                std::string what = "unexpected character ";
                // A byte outside printable ASCII is shown by its number, such as #195 for 0xC3,
                // since a single byte of a longer UTF-8 character would make the message invalid
                // text.
                if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
                    what += "'" + std::string(1, c) + "'";
                else
                    what += "#" + std::to_string(static_cast<unsigned char>(c));
                Fail(line_, column_, what);
            }
            Advance();
        }
    }
    token.EndLine = line_;
    token.EndColumn = column_;
    return token;
}

// Moves one byte on and needs pos_ to be inside the text. A tab or a carriage return counts as one
// column; only "\n" starts a new line.
void Lexer::Advance() {
    if (text_[pos_] == '\n') {
        ++line_;
        column_ = 1;
    } else {
        ++column_;
    }
    ++pos_;
}

void Lexer::SkipBlanks() {
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            Advance();
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            TextComment comment{{}, line_, column_};
            std::size_t start = pos_;
            // Stops before the line break, which the outer loop then takes as a blank, so that the
            // line count is raised in Advance alone.
            while (pos_ < text_.size() && text_[pos_] != '\n')
                Advance();
            if (comments_) {
                std::string_view text = text_.substr(start, pos_ - start);
                // Needs no test for an empty view: the text starts with "//", and the slashes stop
                // the loop.
                while (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')
                    text.remove_suffix(1);
                comment.Text = text;
                comments_->push_back(std::move(comment));
            }
        } else {
            break;
        }
    }
}

bool Lexer::AtStringPart() const {
    return pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#');
}

// After a string's parts, "+" and more parts continue the same string, so
// that a long one can be split over lines. Anything else after the "+" is
// left for the next token, as before.
bool Lexer::AtContinuation() {
    // Looks ahead over blanks, comments and "+", and keeps the new position only if a string part
    // follows. For 'a' +5 it goes back to just after 'a', and the next token is the number +5.
    const std::size_t pos = pos_;
    const std::uint32_t line = line_, column = column_;
    const std::size_t comments = comments_ ? comments_->size() : 0;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '+') {
        Advance();
        SkipBlanks();
        if (AtStringPart()) return true;
    }
    // Going back also keeps the blanks after a string out of it, so Next records the end of its
    // last part as the token's end.
    pos_ = pos;
    line_ = line;
    column_ = column;
    // Next will skip the same blanks again and append their comments then; without this they would
    // be listed twice.
    if (comments_) comments_->resize(comments);
    return false;
}

// A dotted name such as Font.Size is one token, with no blanks allowed around the dots. A dot must
// be followed by the start of another name, so "Font." and "Font.1" fail just past the dot.
std::string Lexer::Name() {
    std::size_t start = pos_;
    for (;;) {
        while (pos_ < text_.size() && IsNameChar(text_[pos_]))
            Advance();
        if (pos_ < text_.size() && text_[pos_] == '.') {
            Advance();
            if (pos_ >= text_.size() || !IsNameStart(text_[pos_]))
                Fail(line_, column_, "expected a name after '.'");
            continue;
        }
        return std::string(text_.substr(start, pos_ - start));
    }
}

// A number's spelling: a sign, digits, a fraction, an exponent and a
// one-letter suffix that names a float's kind. The parser reads it.
std::string Lexer::Number() {
    std::size_t start = pos_;
    auto digits = [&] {
        while (pos_ < text_.size() && IsDigit(text_[pos_]))
            Advance();
    };
    if (text_[pos_] == '-' || text_[pos_] == '+') Advance();
    digits();
    // A point belongs to the number only with a digit after it; otherwise the number ends before
    // the point.
    if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsDigit(text_[pos_ + 1])) {
        Advance();
        digits();
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        // Is 0 or 1 and serves as an offset below: in "1e-5" the digit is looked for two places
        // after the "e", in "1e5" one place after it.
        std::size_t sign = pos_ + 1 < text_.size() && (text_[pos_ + 1] == '-' || text_[pos_ + 1] == '+');
        // Without a digit here the "e" is not an exponent, and the test for a suffix takes it as a
        // letter instead.
        if (pos_ + 1 + sign < text_.size() && IsDigit(text_[pos_ + 1 + sign])) {
            Advance();
            if (sign) Advance();
            digits();
        }
    }
    if (pos_ < text_.size() && IsNameStart(text_[pos_])) {
        std::uint32_t column = column_;
        Advance();
        // The suffix is a single letter, so "12ab" and "1s2" fail, with the column of the first
        // letter.
        if (pos_ < text_.size() && IsNameChar(text_[pos_]))
            Fail(line_, column, "unexpected letter after a number");
    }
    return std::string(text_.substr(start, pos_ - start));
}

// One quoted part or one #n character code. Text between quotes must be
// UTF-8; a code above 127 makes the string a wide one.
void Lexer::StringPart(std::string& text, bool& wide) {
    // Kept so that an unterminated string or a bad code is reported where the part starts, not
    // where reading stopped.
    std::size_t line = line_, column = column_;
    if (text_[pos_] == '\'') {
        Advance();
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
                Fail(line, column, "unterminated string");
            // Two quotes in a row stand for one and the string goes on: 'it''s' gives it's. A
            // quote followed by anything else closes the part.
            if (text_[pos_] == '\'') {
                Advance();
                if (pos_ < text_.size() && text_[pos_] == '\'') {
                    text += '\'';
                    Advance();
                    continue;
                }
                return;
            }
            if (static_cast<unsigned char>(text_[pos_]) >= 0x80) {
                std::size_t end = pos_;
                // DecodeUtf8 moves `end` past the character only on success, so the bytes from
                // pos_ to `end` are one whole character.
                if (DecodeUtf8(text_, end) == BadUtf8)
                    Fail(line_, column_, "the text is not valid UTF-8 here");
                text.append(text_.substr(pos_, end - pos_));
                pos_ = end;
                // The character counts as one column however many bytes it has, which is why
                // Advance, which counts bytes, is not used here.
                ++column_;
                continue;
            }
            text += text_[pos_];
            Advance();
        }
    }
    Advance();
    std::uint32_t code = 0;
    std::size_t digits = 0;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) {
        // Stops adding digits once the code is out of range, so it cannot overflow: the largest
        // result is 1114111 * 10 + 9. The remaining digits are still consumed.
        if (code <= 0x10FFFF) code = code * 10 + std::uint32_t(text_[pos_] - '0');
        ++digits;
        Advance();
    }
    if (digits == 0) Fail(line, column, "expected a character code after '#'");
    // Surrogates are refused here because AppendUtf8 encodes whatever it is given.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        Fail(line, column, "character code #" + std::to_string(code) + " is not a Unicode character");
    // Quoted text leaves the flag alone: 'é' is a plain string and #233 a wide one, though both
    // give the same UTF-8 bytes. The printer relies on this difference.
    if (code > 127) wide = true;
    AppendUtf8(text, code);
}

// Parts written without space between, and further parts after "+".
std::string Lexer::String(bool& wide) {
    std::string text;
    do {
        while (AtStringPart())
            StringPart(text, wide);
    } while (AtContinuation());
    return text;
}

// "{", pairs of hex digits with blanks between, "}".
std::string Lexer::Binary() {
    std::size_t line = line_, column = column_;
    Advance();
    std::string bytes;
    // The first digit of a pair, or -1 when none is waiting. It outlives the blanks between
    // digits, so "4 1" is the same byte as "41".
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
            // With 4 waiting and A read, this appends 0x4A.
            bytes += char(high << 4 | digit);
            high = -1;
        }
        Advance();
    }
}

}  // namespace cl::detail
