// Crash reports on POSIX systems: a handler of the signals that faults raise.
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "runtime/backtrace.h"
#include "runtime/crash_report.h"

namespace cl {

namespace {

constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void Write(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The first line, written without the heap: should a crash in the heap
// keep the back-trace from being made, the user still learns what it was.
void WriteFault(int signal, const siginfo_t& info) {
    Write("Crash: ");
    const auto address = [&] {
        const auto hex = HexAddress(reinterpret_cast<std::uintptr_t>(info.si_addr));
        Write(" at address ");
        Write(std::string_view(hex.data(), hex.size()));
    };
    switch (signal) {
        case SIGSEGV:
            Write("invalid memory access");
            address();
            break;
        case SIGBUS:
            Write("bus error");
            address();
            break;
        case SIGFPE:
            Write(info.si_code == FPE_INTDIV ? "integer division by zero" : "arithmetic fault");
            break;
        default:
            Write("illegal instruction");
            break;
    }
    Write("\n");
}

std::uintptr_t FaultingInstruction(const void* context) {
    const auto& machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(machine.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(machine.pc);
#else
    static_cast<void>(machine);
    return 0;
#endif
}

void ReportCrash(int signal, siginfo_t* info, void* context) {
    WriteFault(signal, *info);
    // Reading the line tables takes the heap and locks, which the crash may
    // hold: should that hang, the alarm ends the program all the same.
    alarm(10);
    const std::uintptr_t faulting = FaultingInstruction(context);
    const std::vector<std::uintptr_t> frames = CaptureStack();
    // This handler's frames and the system's signal return come first.
    const auto at = std::find(frames.begin(), frames.end(), faulting);
    const std::span<const std::uintptr_t> callers =
        at == frames.end() ? std::span<const std::uintptr_t>() : std::span(at + 1, frames.end());
    if (faulting != 0) Write(CrashBacktrace(faulting, callers));
    // The default action is back (SA_RESETHAND): on return the faulting
    // instruction runs again and the signal ends the program. One sent,
    // not raised by a fault, would not come again by itself.
    if (info->si_code <= 0) raise(signal);
}

// The handler's own stack, so that it runs when the stack overflowed too.
// Its pages are touched only then.
constexpr std::size_t HandlerStackSize = 256 * 1024;

}  // namespace

void InstallCrashReport() {
    alignas(16) static char handlerStack[HandlerStackSize];
    stack_t stack{};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof handlerStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = ReportCrash;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : FaultSignals)
        sigaction(signal, &action, nullptr);
}

}  // namespace cl
