#include "streaming/text_formatter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "streaming/form_tree.h"
#include "streaming/text_format.h"
#include "streaming/text_lexer.h"
#include "streaming/text_printer.h"

namespace cl {

namespace {

using detail::Token;
using detail::TokenKind;

// Where a token goes relative to the one before it: right after it, after
// a space, or at the start of a line of its own, at `Indent`. Comments
// that come before a token at a line's start are indented as
// `CommentIndent`, which differs from `Indent` only for a closing "end" or
// ")": those comments belong to the block above. A token that would follow
// on the same line but finds it ended by a comment goes on a continuation
// line, two spaces deeper than the block, or at `Indent` when one is given.
struct Placement {
    static constexpr std::size_t Continuation = std::size_t(-1);
    enum Where { Glue, Space, Line } Kind = Glue;
    std::size_t Indent = Continuation;
    std::size_t CommentIndent = 0;
    bool BlankLineAllowed = false;
};

constexpr Placement Glued{Placement::Glue};
constexpr Placement Spaced{Placement::Space};

Placement LineAt(std::size_t indent, bool blankLineAllowed) {
    return {Placement::Line, indent, indent, blankLineAllowed};
}

Placement ClosingLineAt(std::size_t indent) { return {Placement::Line, indent, indent + 2, false}; }

bool Before(const detail::TextComment& comment, const Token& token) {
    return comment.Line < token.Line || (comment.Line == token.Line && comment.Column < token.Column);
}

// Walks the parsed tree and the tokens of the same text side by side: the
// tree gives each value's canonical spelling, the tokens where the
// comments and blank lines were.
class Formatter {
public:
    Formatter(std::string_view text, std::string_view file) : form_(ParseFormText(text, file)) {
        detail::Lexer lexer(text, file, &comments_);
        do
            tokens_.push_back(lexer.Next());
        while (tokens_.back().Kind != TokenKind::End);
    }

    std::string Format() {
        Object(form_, 0, true);
        Comments(Take(TokenKind::End), LineAt(0, true));
        EndLine();
        // The formatter only moves tokens and comments; anything else is a fault here.
        if (!(ParseFormText(out_) == form_)) throw EStreamError("formatting would change the description");
        return std::move(out_);
    }

private:
    const Token& Take(TokenKind kind) {
        const Token& token = tokens_.at(next_++);
        if (token.Kind != kind)
            throw EStreamError("the formatter lost its place at line " + std::to_string(token.Line) +
                               ", column " + std::to_string(token.Column));
        return token;
    }

    void EndLine() {
        if (!lineOpen_) return;
        out_ += '\n';
        lineOpen_ = false;
    }

    // Starts a line at `indent`, after a blank one where the text has one
    // before `line` and the block allows it.
    void StartLine(std::size_t indent, std::uint32_t line, bool blankLineAllowed) {
        EndLine();
        if (blankLineAllowed && !out_.empty() && line > lastLine_ + 1) out_ += '\n';
        out_.append(indent, ' ');
        lineIndent_ = indent;
        lineOpen_ = true;
    }

    void Comments(const Token& token, const Placement& placement) {
        while (comment_ < comments_.size() && Before(comments_[comment_], token)) {
            const detail::TextComment& comment = comments_[comment_++];
            if (lineOpen_ && comment.Line == lastTokenLine_) {
                out_ += ' ';
            } else if (placement.Kind == Placement::Line) {
                StartLine(placement.CommentIndent, comment.Line, placement.BlankLineAllowed);
            } else {
                StartLine(blockIndent_ + 2, comment.Line, false);
            }
            out_ += comment.Text;
            EndLine();
            // A comment from within the last token lies before the token's end.
            lastLine_ = std::max(lastLine_, comment.Line);
        }
    }

    // Places a token: its comments first, then the separator or the line
    // start. The caller appends its text.
    void BeginToken(const Token& token, const Placement& placement) {
        Comments(token, placement);
        if (placement.Kind == Placement::Line) {
            StartLine(placement.Indent, token.Line, placement.BlankLineAllowed);
            blockIndent_ = placement.Indent;
        } else if (!lineOpen_) {
            StartLine(placement.Indent == Placement::Continuation ? blockIndent_ + 2 : placement.Indent,
                      token.Line, false);
        } else if (placement.Kind == Placement::Space) {
            out_ += ' ';
        }
        lastLine_ = lastTokenLine_ = token.EndLine;
    }

    void Put(TokenKind kind, std::string_view text, const Placement& placement) {
        BeginToken(Take(kind), placement);
        out_ += text;
    }

    void Object(const FormObject& object, std::size_t indent, bool blankLineAllowed) {
        Put(TokenKind::Name, "object", LineAt(indent, blankLineAllowed));
        if (!object.Name.empty()) {
            Put(TokenKind::Name, object.Name, Spaced);
            Put(TokenKind::Colon, ":", Glued);
        }
        Put(TokenKind::Name, object.ClassName, Spaced);
        Properties(object.Properties, indent + 2);
        for (std::size_t i = 0; i < object.Children.size(); ++i)
            Object(object.Children[i], indent + 2, i > 0 || !object.Properties.empty());
        Put(TokenKind::Name, "end", ClosingLineAt(indent));
    }

    void Properties(const std::vector<FormProperty>& properties, std::size_t indent) {
        for (std::size_t i = 0; i < properties.size(); ++i) {
            Put(TokenKind::Name, properties[i].Name, LineAt(indent, i > 0));
            Put(TokenKind::Equals, "=", Spaced);
            Value(properties[i].Value, Spaced);
        }
    }

    void Value(const FormValue& value, const Placement& placement) {
        switch (value.Kind()) {
            case FormKind::List:
                return List(value.List(), placement);
            case FormKind::Set:
                return Set(value.As<FormSet>(), placement);
            case FormKind::Collection:
                return Collection(value.As<FormCollection>(), placement);
            case FormKind::String:
            case FormKind::WideString:
                return Scalar(TokenKind::String, value, placement);
            case FormKind::Binary:
                return Scalar(TokenKind::Binary, value, placement);
            case FormKind::Ident:
            case FormKind::Boolean:
            case FormKind::Nil:
                return Scalar(TokenKind::Name, value, placement);
            case FormKind::Integer:
            case FormKind::Extended:
            case FormKind::Single:
            case FormKind::Double:
            case FormKind::Date:
            case FormKind::Currency:
                return Scalar(TokenKind::Number, value, placement);
        }
    }

    // A value of one token, spelled by the printer; binary data and a long
    // string take lines under the one they start on.
    void Scalar(TokenKind kind, const FormValue& value, const Placement& placement) {
        BeginToken(Take(kind), placement);
        detail::PrintFormValue(out_, value, lineIndent_);
    }

    void List(const FormList& list, const Placement& placement) {
        Put(TokenKind::Open, "(", placement);
        if (list.empty()) return Put(TokenKind::Close, ")", Glued);
        const std::size_t indent = lineIndent_;
        for (std::size_t i = 0; i < list.size(); ++i)
            Value(list[i], LineAt(indent + 2, i > 0));
        Put(TokenKind::Close, ")", ClosingLineAt(indent));
    }

    void Set(const FormSet& set, const Placement& placement) {
        Put(TokenKind::OpenSet, "[", placement);
        for (std::size_t i = 0; i < set.Names.size(); ++i) {
            if (i > 0) Put(TokenKind::Comma, ",", Glued);
            Put(TokenKind::Name, set.Names[i], i > 0 ? Spaced : Glued);
        }
        Put(TokenKind::CloseSet, "]", Glued);
    }

    void Collection(const FormCollection& collection, const Placement& placement) {
        Put(TokenKind::OpenCollection, "<", placement);
        const std::size_t indent = lineIndent_;
        for (std::size_t i = 0; i < collection.Items.size(); ++i) {
            const FormCollectionItem& item = collection.Items[i];
            Put(TokenKind::Name, "item", LineAt(indent + 2, i > 0));
            if (item.Order) {
                Put(TokenKind::OpenSet, "[", Spaced);
                Put(TokenKind::Number, std::to_string(*item.Order), Glued);
                Put(TokenKind::CloseSet, "]", Glued);
            }
            Properties(item.Properties, indent + 4);
            Put(TokenKind::Name, "end", ClosingLineAt(indent + 2));
        }
        Put(TokenKind::CloseCollection, ">", {Placement::Glue, indent});
    }

    FormObject form_;
    std::vector<Token> tokens_;
    std::vector<detail::TextComment> comments_;
    std::size_t next_ = 0, comment_ = 0;

    std::string out_;
    bool lineOpen_ = false;
    std::size_t lineIndent_ = 0;       // of the line being written
    std::size_t blockIndent_ = 0;      // of the last line the layout started; continuation lines go deeper
    std::uint32_t lastLine_ = 0;       // where the last token or comment ends in the text
    std::uint32_t lastTokenLine_ = 0;  // where the last token ends in the text
};

}  // namespace

std::string FormatFormText(std::string_view text, std::string_view fileName) {
    return Formatter(text, fileName).Format();
}

}  // namespace cl
