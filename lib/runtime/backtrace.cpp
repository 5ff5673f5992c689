/*
 * Turns return addresses into back-trace text, asking one platform resolver about each address and
 * writing a line per frame.
 */
#include "runtime/backtrace.h"

#include <array>
#include <charconv>

#include "core/exceptions.h"
#include "runtime/backtrace_frame.h"

namespace cl {

std::string FormatFrame(std::uintptr_t address, const std::optional<FrameInfo>& info) {
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), address, 16).ptr;
    const std::string hex(digits.data(), end);
    // 64 bits never need more than 16 digits; the 9 of 1400015a3 get 7 zeros in front.
    std::string line = "  0x" + std::string(16 - hex.size(), '0') + hex;
    if (info) {
        if (!info->Function.empty()) line += "  in " + info->Function;
        line += (info->Function.empty() ? "  at " : " at ") + info->File + ":" + std::to_string(info->Line);
    }
    return line + "\n";
}

void InstallStackCapture() { SetStackCapture(&CaptureStack); }

std::string FormatBacktrace(const std::vector<std::uintptr_t>& frames) {
    // Made once for the whole trace, since making it can mean reading the executable's debug
    // information.
    const auto resolve = MakeFrameResolver();
    std::string text;
    for (const auto address : frames)
        text += FormatFrame(address, resolve(address));
    return text;
}

}  // namespace cl
