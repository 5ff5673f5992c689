#include "runtime/pe_debug_info.h"

#include <algorithm>

namespace cl::pe {

DebugInfo DebugInfo::Load(const PeFile& file) {
    const auto read = [&file](const char* name) {
        const auto* section = file.FindSection(name);
        return section ? file.ReadSection(*section) : std::vector<std::byte>{};
    };
    const auto line = read(".debug_line");
    const auto lineStr = read(".debug_line_str");
    const auto str = read(".debug_str");
    DebugInfo info;
    info.lines_ = dwarf::LineTable::Read({line, lineStr, str});
    info.functions_ = file.FunctionSymbols();
    info.ranges_ = file.FunctionRanges();
    return info;
}

std::optional<FrameInfo> DebugInfo::Resolve(std::uint64_t address) const {
    const auto next =
        std::upper_bound(functions_.begin(), functions_.end(), address,
                         [](std::uint64_t a, const FunctionSymbol& f) { return a < f.address; });
    const auto* symbol = next != functions_.begin() ? &*std::prev(next) : nullptr;
    const auto range = std::upper_bound(ranges_.begin(), ranges_.end(), address,
                                        [](std::uint64_t a, const FunctionRange& r) { return a < r.begin; });
    std::optional<dwarf::SourceLine> source;
    if (range != ranges_.begin() && address < std::prev(range)->end) {
        // The exception table bounds the function, so neither a symbol nor a line of
        // the code before it is taken for its own.
        const auto& function = *std::prev(range);
        source = lines_.FindInFunction(address, function.begin, function.end);
        if (symbol && symbol->address < function.begin) symbol = nullptr;
    } else if (lines_.Find(address)) {
        // Without an entry, only a line at the address itself is trusted.
        source = symbol ? lines_.FindInFunction(address, symbol->address, address + 1) : lines_.Find(address);
    }
    if (!source) return std::nullopt;
    FrameInfo frame{{}, std::move(source->file), source->line};
    if (symbol) frame.function = Demangle(symbol->name);
    return frame;
}

}  // namespace cl::pe
