/*
 * Writes a tree of form objects as text, all appended to one string. PrintFormText starts
 * PrintObject, which writes a header, the properties and then the child objects by calling itself;
 * PrintProperties and PrintValue call each other for collections. The indentation is passed down
 * as a number of spaces. PrintValue leaves its last line open and the caller ends it, so a value
 * can stand after "=" as well as inside a list. Content that has no spelling raises EStreamError.
 */
#include "streaming/text_printer.h"

#include <charconv>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "core/class_info.h"
#include "core/exceptions.h"
#include "streaming/text_format.h"
#include "streaming/utf8.h"

// GCC 12 at -O2 and above reports overlapping copies inside std::string's
// operator+ of a literal and a string, which never overlap: a known false
// positive of that version (-Wrestrict), silenced in this file only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace cl {

namespace {

// A string whose spelling would take more than this many columns is split
// with "+" into pieces of at most as many, each on a line of its own.
constexpr std::size_t StringPieceWidth = 64;

// One character of a string as it will be written, so that PrintString can measure and cut between
// characters without splitting a spelling.
struct SpelledChar {
    std::string Spelling;  // between quotes, or as #n
    bool Quoted;
    // Columns without the enclosing quotes. A non-ASCII character between quotes counts as one,
    // though its spelling has several bytes.
    std::size_t Width;
    char32_t Code;
};

// Printable ASCII goes between quotes, other characters as #n: control
// characters always, and the rest only in a wide string, where they mark it.
std::vector<SpelledChar> SpellString(std::string_view text, bool wide) {
    std::vector<SpelledChar> chars;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t start = pos;
        // Moves pos past the character, which is what advances the loop.
        char32_t code = detail::DecodeUtf8(text, pos);
        if (code == detail::BadUtf8) throw EStreamError("a string value is not valid UTF-8");
        // In a plain string é stays between quotes; in a wide one it becomes #233, and that code
        // is what makes the lexer read the string as wide again.
        bool printable = code >= 0x20 && code != 0x7F && (code < 0x80 || !wide);
        if (!printable) {
            std::string spelling = "#" + std::to_string(std::uint32_t(code));
            chars.push_back({spelling, false, spelling.size(), code});
        } else if (code == '\'') {
            // The doubled quote is kept as one unit, so a split cannot fall between its two
            // halves.
            chars.push_back({"\'\'", true, 2, code});
        } else {
            chars.push_back({std::string(text.substr(start, pos - start)), true, 1, code});
        }
    }
    return chars;
}

// Writes a quote wherever quoted and unquoted characters meet: a, a line break and b come out as
// 'a'#10'b'. No characters give no text at all, so PrintString writes the empty string itself.
std::string JoinSpelling(std::span<const SpelledChar> chars) {
    std::string out;
    bool quoted = false;
    for (const SpelledChar& c : chars) {
        if (c.Quoted != quoted) out += '\'';
        quoted = c.Quoted;
        out += c.Spelling;
    }
    if (quoted) out += '\'';
    return out;
}

// Greedy pieces of at most StringPieceWidth columns; a piece ends after
// a space or a line break where one comes in its second half, so that
// words stay whole.
void PrintString(std::string& out, std::string_view text, bool wide, std::size_t indent) {
    const std::vector<SpelledChar> chars = SpellString(text, wide);
    if (chars.empty()) {
        out += "''";
        return;
    }
    for (std::size_t start = 0; start < chars.size();) {
        std::size_t end = start, width = 0, wordEnd = start;
        bool quoted = false;
        while (end < chars.size()) {
            const SpelledChar& c = chars[end];
            // Opening a quoted run costs two columns, for both of its quotes. A piece of plain
            // letters therefore holds 62 of them: 2 + 62 = 64.
            std::size_t added = c.Width + (c.Quoted && !quoted ? 2 : 0);
            // The first character is taken whatever its width, so that a piece is never empty and
            // the outer loop moves on.
            if (end > start && width + added > StringPieceWidth) break;
            width += added;
            quoted = c.Quoted;
            ++end;
            // Remembers the last good place to cut, once the piece is at least 32 columns wide. A
            // space as the 40th plain character counts, at width 42; one as the 20th, at width 22,
            // does not.
            if ((c.Code == ' ' || c.Code == '\n') && width >= StringPieceWidth / 2) wordEnd = end;
        }
        // Cuts back to that place only if text remains after this piece; the last piece is kept
        // whole.
        if (end < chars.size() && wordEnd > start) end = wordEnd;
        if (start > 0) {
            // Lexer::AtContinuation joins the pieces again when the text is read.
            out += " +\n";
            out.append(indent + 2, ' ');
        }
        out += JoinSpelling(std::span(chars).subspan(start, end - start));
        start = end;
    }
}

// The shortest digits that read back as the same value, always with a
// point or an exponent so that they read as a float.
template <class F>
void PrintFloat(std::string& out, F value, std::string_view suffix) {
    // to_chars would spell these as "inf" or "nan", which the lexer would read as names.
    if (!std::isfinite(value)) throw EStreamError("a float value is not a finite number");
    char digits[64];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string_view text(digits, std::size_t(end - digits));
    out += text;
    // 1 becomes "1.0", while "0.5" and "1e+30" stay as they are. The suffix comes last, so a
    // Single of 2 is written "2.0s".
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
    out += suffix;
}

// The amount is a whole number of ten-thousandths: -12500 is written "-1.25c". The sign is written
// separately, as -500 has the whole part 0 and would lose it.
void PrintCurrency(std::string& out, std::int64_t tenThousandths) {
    // Negated as an unsigned number, because the lowest 64-bit value has no positive counterpart
    // and negating it directly would overflow.
    std::uint64_t magnitude =
        tenThousandths < 0 ? 0 - std::uint64_t(tenThousandths) : std::uint64_t(tenThousandths);
    if (tenThousandths < 0) out += '-';
    out += std::to_string(magnitude / 10000);
    // Adding 10000 and dropping the leading 1 keeps the zeros in front: 500 gives "10500", then
    // "0500", and "05" after trimming. One digit is left even for zero, since the lexer takes a
    // point only with a digit after it.
    std::string fraction = std::to_string(magnitude % 10000 + 10000).substr(1);
    while (fraction.size() > 1 && fraction.back() == '0')
        fraction.pop_back();
    out += '.' + fraction + 'c';
}

// These are the words PrintValue writes for Boolean and Nil values; an identifier with such a name
// could not be told apart from them, so it is refused.
bool IsKeywordValue(std::string_view name) {
    return SameText(name, "true") || SameText(name, "false") || SameText(name, "nil");
}

// Declared ahead because PrintValue needs it for the items of a collection, and it needs
// PrintValue.
void PrintProperties(std::string& out, const std::vector<FormProperty>& properties, std::size_t indent);

// `indent` belongs to the line on which the value starts: inner lines go two or more spaces
// deeper, and a closing bracket on its own line returns to it.
void PrintValue(std::string& out, const FormValue& value, std::size_t indent) {
    switch (value.Kind()) {
        case FormKind::Integer:
            out += std::to_string(value.Integer());
            return;
        case FormKind::String:
            return PrintString(out, value.String(), false, indent);
        case FormKind::WideString:
            return PrintString(out, value.As<FormWideString>().Text, true, indent);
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
            static constexpr char hex[] = "0123456789ABCDEF";
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                // Starts a row before bytes 0, 32, 64 and so on, so 40 bytes take one row of 64
                // hex digits and one of 16. No bytes give "{}" on the same line.
                if (i % 32 == 0) {
                    out += '\n';
                    out.append(indent + 2, ' ');
                }
                out += hex[bytes[i] >> 4];
                out += hex[bytes[i] & 15];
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
                // The word "item" stands two spaces in and its properties two further. The closing
                // ">" follows the last "end" on the same line, and a collection without items is
                // "<>".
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
                // Passes the deeper indentation on, so that lists within lists step in by two at
                // each level. Elements are separated by line breaks alone.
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

// Both names are checked before this object's first line is written. An object without a name is
// written as "object" and its class, without a colon.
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

// Appends straight to the caller's string, so after an exception part of the value may already be
// in it. PrintFormText builds its own string and loses nothing but that.
void detail::PrintFormValue(std::string& out, const FormValue& value, std::size_t indent) {
    PrintValue(out, value, indent);
}

std::string PrintFormText(const FormObject& form) {
    std::string out;
    PrintObject(out, form, 0);
    return out;
}

}  // namespace cl
