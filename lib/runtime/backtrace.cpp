#include "runtime/backtrace.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>

#include "core/exceptions.h"
#include "runtime/backtrace_frame.h"

namespace cl {

std::string FormatFrame(std::uintptr_t address, const std::optional<FrameInfo>& info) {
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), address, 16).ptr;
    const std::string hex(digits.data(), end);
    std::string line = "  0x" + std::string(16 - hex.size(), '0') + hex;
    if (info) {
        if (!info->function.empty()) line += "  in " + info->function;
        line += (info->function.empty() ? "  at " : " at ") + info->file + ":" + std::to_string(info->line);
    }
    return line + "\n";
}

std::string Demangle(const std::string& symbol) {
    if (!symbol.starts_with("_Z")) return symbol;
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : symbol;
}

void InstallStackCapture() { SetStackCapture(&CaptureStack); }

std::string FormatBacktrace(const std::vector<std::uintptr_t>& frames) {
    const auto resolve = MakeFrameResolver();
    std::string text;
    for (const auto address : frames)
        text += FormatFrame(address, resolve(address));
    return text;
}

}  // namespace cl
