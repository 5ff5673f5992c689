#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The tokens of the text syntax (text_format.h), shared by the parser and
// the formatter so that both read the same text the same way.
namespace cl::detail {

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
    std::uint32_t EndLine = 0, EndColumn = 0;  // just past the token
};

// A "//" comment as written, up to the end of its line, without the line
// break and without trailing blanks.
struct TextComment {
    std::string Text;
    std::uint32_t Line = 0, Column = 0;
};

// How a token is named in messages: "a name", "'='", "the end of the text".
std::string_view Describe(const Token& token);

bool IsNameStart(char c);
bool IsNameChar(char c);

class Lexer {
public:
    // Comments are skipped as blanks; with `comments`, each one is also
    // appended there, in the order of the text.
    Lexer(std::string_view text, std::string_view file, std::vector<TextComment>* comments = nullptr)
        : text_(text), file_(file), comments_(comments) {}

    // Raises EFormSyntaxError.
    [[noreturn]] void Fail(std::size_t line, std::size_t column, std::string_view what) const;

    // The next token; at the end of the text, one of kind End.
    Token Next();

private:
    void Advance();
    void SkipBlanks();
    bool AtStringPart() const;
    bool AtContinuation();
    std::string Name();
    std::string Number();
    void StringPart(std::string& text, bool& wide);
    std::string String(bool& wide);
    std::string Binary();

    std::string_view text_;
    std::string_view file_;
    std::vector<TextComment>* comments_;
    std::size_t pos_ = 0;
    std::uint32_t line_ = 1, column_ = 1;
};

}  // namespace cl::detail
