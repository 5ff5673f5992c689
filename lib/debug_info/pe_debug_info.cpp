#include "debug_info/pe_debug_info.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace cl::pe {

namespace {

// "<image offset in hex> <name>" lines by address; a line that does not read
// so, or is out of order, is skipped.
std::vector<FunctionSymbol> ReadFunctionNames(std::span<const std::byte> section, std::uint64_t imageBase) {
    const std::string_view text(reinterpret_cast<const char*>(section.data()), section.size());
    std::vector<FunctionSymbol> functions;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = std::min(text.find('\n', at), text.size());
        const auto line = text.substr(at, end - at);
        at = end + 1;
        std::uint64_t offset = 0;
        const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), offset, 16);
        const auto name = line.substr(static_cast<std::size_t>(next - line.data()));
        if (error != std::errc{} || name.size() < 2 || name[0] != ' ' || offset > ~imageBase) continue;
        if (!functions.empty() && imageBase + offset <= functions.back().Address) continue;
        functions.push_back({imageBase + offset, std::string(name.substr(1))});
    }
    return functions;
}

}  // namespace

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
    if (const auto* names = file.FindSection(FunctionNamesSection))
        info.functions_ = ReadFunctionNames(file.ReadSection(*names), file.ImageBase());
    if (info.functions_.empty()) info.functions_ = file.FunctionSymbols();
    info.ranges_ = file.FunctionRanges();
    return info;
}

std::optional<FrameInfo> DebugInfo::Resolve(std::uint64_t address) const {
    const auto next =
        std::upper_bound(functions_.begin(), functions_.end(), address,
                         [](std::uint64_t a, const FunctionSymbol& f) { return a < f.Address; });
    const auto* symbol = next != functions_.begin() ? &*std::prev(next) : nullptr;
    std::optional<dwarf::SourceLine> source;
    if (const auto* function = FindFunctionRange(ranges_, address)) {
        // The exception table bounds the function, so neither a symbol nor a line of
        // the code before it is taken for its own.
        source = lines_.FindInFunction(address, function->Begin, function->End);
        if (symbol && symbol->Address < function->Begin) symbol = nullptr;
    } else if (lines_.Find(address)) {
        // Without an entry, only a line at the address itself is trusted.
        source = symbol ? lines_.FindInFunction(address, symbol->Address, address + 1) : lines_.Find(address);
    }
    if (!source) return std::nullopt;
    FrameInfo frame{{}, std::move(source->File), source->Line};
    if (symbol) frame.Function = symbol->Name;
    return frame;
}

}  // namespace cl::pe
