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
    return info;
}

std::optional<FrameInfo> DebugInfo::Resolve(std::uint64_t address) const {
    const auto next =
        std::upper_bound(functions_.begin(), functions_.end(), address,
                         [](std::uint64_t a, const FunctionSymbol& f) { return a < f.address; });
    const auto* function = next != functions_.begin() ? &*std::prev(next) : nullptr;
    auto source = function ? lines_.FindInFunction(address, function->address) : lines_.Find(address);
    if (!source) return std::nullopt;
    FrameInfo frame{{}, std::move(source->file), source->line};
    if (function) frame.function = Demangle(function->name);
    return frame;
}

}  // namespace cl::pe
