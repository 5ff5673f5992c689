#include "runtime/crash_report.h"

#include "runtime/backtrace_frame.h"

namespace cl {

std::array<char, 18> HexAddress(std::uintptr_t address) {
    static constexpr char digits[] = "0123456789abcdef";
    std::array<char, 18> text;
    text.fill('0');
    text[1] = 'x';
    for (std::size_t i = text.size(); address != 0; address >>= 4)
        text[--i] = digits[address & 0xf];
    return text;
}

std::string CrashBacktrace(std::uintptr_t faultingInstruction, std::span<const std::uintptr_t> callers) {
    const auto resolve = MakeFrameResolver();
    // The resolver takes return addresses, which point past their call; the
    // faulting instruction is where it is.
    std::string text = FormatFrame(faultingInstruction, resolve(faultingInstruction + 1));
    for (const std::uintptr_t address : callers)
        text += FormatFrame(address, resolve(address));
    return text;
}

}  // namespace cl
