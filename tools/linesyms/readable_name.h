#pragma once

#include <string>

namespace cl::linesyms {

// The name a back-trace shows for a function symbol: demangled, without its
// parameter list, qualifiers and clone suffixes, and with the standard
// library's string types and default allocators written short. A name that is
// not a mangled C++ name comes back as it is.
std::string ReadableName(const std::string& symbol);

}  // namespace cl::linesyms
