#pragma once

#include <cstddef>
#include <string>

#include "streaming/form_tree.h"

namespace cl::detail {

// Appends a value as PrintFormText writes it. A value that takes several
// lines (a list, a collection, binary data, a long string) indents them
// from `indent`, the indentation of the line that it starts on.
// Raises EStreamError for a value that the syntax cannot hold.
void PrintFormValue(std::string& out, const FormValue& value, std::size_t indent);

}  // namespace cl::detail
