#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/exceptions.h"
#include "streaming/form_tree.h"

namespace cl {

// A malformed text description. The message reads "file:line:col: error:
// what"; Place() holds the file, line and column.
class EFormSyntaxError : public EStreamError {
public:
    EFormSyntaxError(std::string_view file, std::size_t line, std::size_t column, std::string_view what);
};

// The text syntax of a description, one to one with the tree:
//
//   object Form1: TForm1          an object: its name, a colon, its class
//     Left = 350                  an integer (64 bits)
//     Caption = 'It''s'#13#10     a string: quoted parts ('' is a quote) and
//                                 #n character codes, written together;
//     Hint = 'Привет'             between quotes, UTF-8 text
//     Title = #1055#1088'!'       a code above 127 makes a wide string;
//     Hint = 'a long one ' +      "+" joins parts over lines into one string
//       'goes on'
//     OnClick = Button1Click      an identifier
//     AutoFill = True             a boolean, True or False; nil
//     Scale = 1.5                 an extended float; with a suffix a single
//     Ratio = 0.25s               (s), a double (f), a date (d) or a
//     Price = 12.34c              currency value (c, at most 4 decimals)
//     Anchors = [akLeft, akTop]   a set of names
//     Data = {0A1B2C}             binary data in hex
//     Items.Strings = (           a list of values, which may be lists
//       'Blue'
//       'Red'
//     )
//     Columns = <                 a collection: items of properties, each
//       item                      with an optional order value
//         Width = 40
//       end
//       item [3]
//       end>
//     object Button1: TButton     children, after the properties
//     end
//   end
//
// An object without a name is written "object TClass". Keywords, booleans
// and nil are matched without regard to case, names keep theirs. A line
// comment starts with "//". Nesting is limited as in the binary format.
// Floats print as the shortest digits that read back as the same bits;
// a string longer than 64 columns prints in parts joined with "+".
//
// Raises EFormSyntaxError; line and column count from 1, a tab or a
// UTF-8 character as one column.
FormObject ParseFormText(std::string_view text, std::string_view fileName = "<text>");

// Prints a tree in the syntax above, indented by two spaces per level.
// Raises EStreamError for a name that the syntax cannot hold.
std::string PrintFormText(const FormObject& form);

}  // namespace cl
