// Back-traces on ELF systems, through the libbacktrace that ships with GCC.
#include <cxxabi.h>
#include <unwind.h>

#include <backtrace.h>

#include <cstdlib>
#include <memory>

#include "runtime/backtrace.h"
#include "runtime/backtrace_frame.h"

namespace cl {

namespace {

struct Unwinding {
    std::vector<std::uintptr_t> Frames;
    int Skip;
};

_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* data) {
    auto& unwinding = *static_cast<Unwinding*>(data);
    const auto ip = static_cast<std::uintptr_t>(_Unwind_GetIP(context));
    if (ip == 0) return _URC_END_OF_STACK;
    if (unwinding.Skip > 0)
        --unwinding.Skip;
    else
        unwinding.Frames.push_back(ip);
    return _URC_NO_REASON;
}

// libbacktrace names functions as the symbol table has them, mangled for C++.
std::string Demangle(const char* symbol) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(symbol);
}

void IgnoreError(void*, const char*, int) {}

// libbacktrace keeps what it has read of the debug information in its state
// and offers no way to free it, so one state serves the whole process.
backtrace_state* State() {
    static backtrace_state* const state = backtrace_create_state(nullptr, 1, IgnoreError, nullptr);
    return state;
}

int TakeFirstLine(void* data, std::uintptr_t, const char* file, int line, const char* function) {
    if (file == nullptr || line <= 0)
        return 0;  // no line here; an outer frame of the inlining chain may have one
    auto& info = *static_cast<std::optional<FrameInfo>*>(data);
    info = FrameInfo{function ? Demangle(function) : std::string(), file, static_cast<std::uint32_t>(line)};
    return 1;
}

}  // namespace

__attribute__((noinline)) std::vector<std::uintptr_t> CaptureStack() {
    Unwinding unwinding{{}, 1};  // the first frame is CaptureStack itself
    _Unwind_Backtrace(CollectFrame, &unwinding);
    return std::move(unwinding.Frames);
}

FrameResolver MakeFrameResolver() {
    return [state = State()](std::uintptr_t address) -> std::optional<FrameInfo> {
        std::optional<FrameInfo> info;
        // A return address points past its call; the call itself is one byte earlier.
        if (state != nullptr && address != 0)
            backtrace_pcinfo(state, address - 1, TakeFirstLine, IgnoreError, &info);
        return info;
    };
}

}  // namespace cl
