// Crash reports on Windows: the top-level filter of the exceptions that
// nothing handles, with the stack walked from the faulting context.
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/crash_report.h"
#include "runtime/process_services.h"

namespace cl {

namespace {

std::string Hex(std::uintptr_t value) {
    const auto hex = HexAddress(value);
    return std::string(hex.data(), hex.size());
}

std::string FaultOf(const EXCEPTION_RECORD& record) {
    switch (record.ExceptionCode) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_IN_PAGE_ERROR:
            return "invalid memory access at address " + Hex(record.ExceptionInformation[1]);
        case EXCEPTION_STACK_OVERFLOW:
            return "stack overflow";
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
            return "integer division by zero";
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION:
            return "illegal instruction";
        default: {
            const std::string code = Hex(record.ExceptionCode);
            return "exception 0x" + code.substr(code.size() - 8);
        }
    }
}

bool InSomeModule(DWORD64 address) {
    HMODULE module = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    return address != 0 && GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(address), &module);
}

// The return addresses above the faulting frame, from the unwind tables
// that every x64 function has, but for leaf functions.
std::vector<std::uintptr_t> Callers(CONTEXT context) {
    std::vector<std::uintptr_t> callers;
    for (int depth = 0; depth < 64; ++depth) {
        DWORD64 imageBase = 0;
        if (PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr)) {
            void* handlerData = nullptr;
            DWORD64 establisherFrame = 0;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData,
                             &establisherFrame, nullptr);
        } else {
            // A leaf function, or no code at all: the return address is on top of the stack.
            context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
            context.Rsp += sizeof(DWORD64);
        }
        // Wine may walk on past the thread's start into addresses of no module.
        if (!InSomeModule(context.Rip)) break;
        callers.push_back(static_cast<std::uintptr_t>(context.Rip));
    }
    return callers;
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
    const CONTEXT& context = *exception->ContextRecord;
    CurrentProcessServices().DebugOutput("Crash: " + FaultOf(*exception->ExceptionRecord) + "\n");
    CurrentProcessServices().DebugOutput(CrashBacktrace(context.Rip, Callers(context)));
    // Ends the process with the exception's code, as the system does, but
    // without its crash dialog: the report has been given.
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void InstallCrashReport() { SetUnhandledExceptionFilter(ReportCrash); }

}  // namespace cl
