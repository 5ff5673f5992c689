#pragma once

#include <cstddef>
#include <vector>

#include "debug_info/dwarf_line.h"
#include "debug_info/pe_file.h"

namespace cl::linesyms {

// Encodes rows as a single DWARF version 4 line-table unit whose file names
// are written in place, so that it needs no string section. The rows must be
// sorted by address; one that overlaps the row before it is left out. Where
// two rows of one function (as `functions`, sorted, bounds them) leave a gap,
// the first row runs on over it; a gap between functions is kept as a row of
// line 0, which covers no source.
std::vector<std::byte> WriteLineTable(const std::vector<dwarf::LineTable::Row>& rows,
                                      const std::vector<pe::FunctionRange>& functions);

}  // namespace cl::linesyms
