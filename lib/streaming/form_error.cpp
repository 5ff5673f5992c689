/*
 * Turns the place of a problem into message text, appending the pieces to a single string.
 * FormErrorMessage puts the position in front, as compilers do, or last within the parentheses,
 * depending on what is known. KeptPlace copies the views into owned strings, so that an error can
 * outlive the text they point into.
 */
#include "streaming/form_error.h"

#include <charconv>

namespace cl::detail {

namespace {
void AppendNumber(std::string& out, std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so the conversion cannot run out of room.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}
}  // namespace

void AppendPosition(std::string& out, const FormPosition& at) {
    if (at.Line != 0) {
        out += "line ";
        AppendNumber(out, at.Line);
        out += ", column ";
        AppendNumber(out, at.Column);
    } else {
        out += "byte offset ";
        AppendNumber(out, at.Offset);
    }
}

void AppendToObjectPath(std::string& path, std::string_view className, std::string_view name) {
    if (!path.empty()) path += '.';
    if (name.empty())
        path.append("<").append(className).append(">");
    else
        path.append(name);
}

std::string FormErrorMessage(std::string_view what, const FormErrorPlace& place) {
    const FormPosition& at = place.Position;
    bool compilerStyle = at.Line != 0 && !place.File.empty();
    std::string message;
    message.reserve(what.size() + place.File.size() + place.Path.size() + place.Property.size() + 64);
    if (compilerStyle) {
        message.append(place.File);
        message += ':';
        AppendNumber(message, at.Line);
        message += ':';
        AppendNumber(message, at.Column);
        message += ": error: ";
    }
    message.append(what);
    // The first part opens the parenthesis and later ones add a comma; with no parts, none is
    // opened or closed.
    bool any = false;
    auto part = [&](std::string_view label, std::string_view text) {
        message.append(any ? ", " : " (");
        message.append(label);
        message.append(text);
        any = true;
    };
    if (!place.Path.empty()) part("in ", place.Path);
    if (!place.Property.empty()) part("property ", place.Property);
    if (!compilerStyle) {
        // The empty text leaves the position to be appended directly after the label.
        part("at ", {});
        AppendPosition(message, at);
    }
    if (any) message += ')';
    return message;
}

ErrorPlace KeptPlace(const FormErrorPlace& place) {
    return {.File = std::string(place.File),
            .Path = std::string(place.Path),
            .Property = std::string(place.Property),
            .Line = place.Position.Line,
            .Column = place.Position.Column,
            .Offset = place.Position.Offset};
}

}  // namespace cl::detail
