#pragma once

#include <string>
#include <string_view>

#include "core/exceptions.h"
#include "streaming/form_tree.h"

namespace cl::detail {

// Where a problem in a description lies, as far as it is known.
struct FormErrorPlace {
    std::string_view File = {};      // the text's file name, if it came from text
    std::string_view Path = {};      // "Form1.Radiogroup1"
    std::string_view Property = {};  // "ChildSizing.Layout"
    FormPosition Position = {};
};

// The one format of every error in a description. With a file and a line
// known: "file:line:col: error: what (in Form1.Button1, property Caption)",
// the way a compiler reports; with a line only: "what (in Form1.Button1,
// property Caption, at line 3, column 5)"; else "what (..., at byte offset
// 123)". Parts that are not known are left out.
std::string FormErrorMessage(std::string_view what, const FormErrorPlace& place);

// The place as an error keeps it.
ErrorPlace KeptPlace(const FormErrorPlace& place);

// An error of kind E about `what` at `place`: its message as above, and the
// place beside it.
template <class E>
E FormError(std::string_view what, const FormErrorPlace& place) {
    return E(FormErrorMessage(what, place), KeptPlace(place));
}

// Appends where a node is, as messages say it: "line 3, column 5" when the
// line is known, else "byte offset 123".
void AppendPosition(std::string& out, const FormPosition& at);

// Appends an object to a path for messages, as in "Form1.Radiogroup1": its
// name, or its class in angle brackets when it has none.
void AppendToObjectPath(std::string& path, std::string_view className, std::string_view name);

}  // namespace cl::detail
