#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "debug_info/dwarf_line.h"
#include "debug_info/frame_info.h"
#include "debug_info/pe_file.h"

namespace cl::pe {

// The section in which the build stores the names of our functions, readable
// (demangled, without their parameters), one a line: "<image offset in hex> <name>".
// Where it is present, it takes the place of the COFF symbol table, whose C++
// names stay mangled: the executable carries no demangler.
inline constexpr const char* FunctionNamesSection = ".fnames";

// The line tables, function names and exception table of a PE image, looked
// up by address at the image's preferred base.
class DebugInfo {
public:
    static DebugInfo Load(const PeFile& file);

    // Line information for the instruction at `address`; nothing without a line.
    std::optional<FrameInfo> Resolve(std::uint64_t address) const;

private:
    dwarf::LineTable lines_;
    std::vector<FunctionSymbol> functions_;
    std::vector<FunctionRange> ranges_;
};

}  // namespace cl::pe
