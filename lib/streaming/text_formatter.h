#pragma once

#include <string>
#include <string_view>

namespace cl {

// Rewrites a text description (text_format.h) in the one layout that
// PrintFormText writes: two spaces per level, one space around "=" and
// after ",", keywords in lower case, True and False capitalised, each
// value spelled as the printer spells it (strings quoted the shortest
// way, long ones split with "+"; numbers in their shortest digits) and the
// printer's line breaks. Properties keep their order and every value its
// meaning, so the text compiles to the same stream byte for byte.
//
// Comments stay where they are: one that ends a line still ends the line of
// the token before it, one on a line of its own stays on a line of its own,
// indented as what follows it. Where a comment ends a line that the layout
// would run on, what follows goes on a continuation line, two spaces
// deeper. A comment within a string split with "+" or within binary data
// moves to a line of its own after the value. One blank line is kept where
// the text has one or more between two lines of the same block.
//
// Raises EFormSyntaxError for malformed text, as ParseFormText does.
std::string FormatFormText(std::string_view text, std::string_view fileName = "<text>");

}  // namespace cl
