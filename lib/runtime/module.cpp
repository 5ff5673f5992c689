#include "runtime/module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "runtime/backtrace.h"
#include "runtime/crash_report.h"

namespace cl {

namespace {
ErrorHandler errorHandler = nullptr;

void Visit(const Module* module, std::vector<const Module*>& order, std::vector<const Module*>& path) {
    if (std::find(order.begin(), order.end(), module) != order.end()) return;
    // A cycle cannot start in a defined order; take the modules as reached.
    if (std::find(path.begin(), path.end(), module) != path.end()) return;
    path.push_back(module);
    for (const Module* used : module->Uses)
        Visit(used, order, path);
    path.pop_back();
    order.push_back(module);
}

// Passes an error that escaped the program to the error handler and
// returns the exit status it leads to.
int HandleEscapedError(std::exception_ptr error) {
    try {
        if (errorHandler)
            errorHandler(error);
        else
            PrintError(error);
    } catch (const ProgramHalt& halt) {
        return halt.Status;
    } catch (...) {
        // The handler itself failed; the error still ends the program.
    }
    return UnhandledErrorStatus;
}
}  // namespace

std::vector<const Module*> StartupOrder(std::span<const Module* const> roots) {
    std::vector<const Module*> order, path;
    for (const Module* root : roots)
        Visit(root, order, path);
    return order;
}

int RunProgram(std::initializer_list<const Module*> modules, void (*body)()) {
    return RunProgram(
        modules, [](void* context) { (*static_cast<void (**)()>(context))(); }, &body);
}

int RunProgram(std::initializer_list<const Module*> modules, void (*body)(void* context), void* context) {
    InstallStackCapture();
    InstallCrashReport();
    const std::vector<const Module*> order = StartupOrder(std::span(modules.begin(), modules.size()));
    std::size_t started = 0;
    int status = 0;
    try {
        for (; started < order.size(); ++started)
            if (order[started]->Start) order[started]->Start();
        body(context);
    } catch (const ProgramHalt& halt) {
        status = halt.Status;
    } catch (...) {
        status = HandleEscapedError(std::current_exception());
    }
    // Stops what was started, in reverse; a module whose start failed is
    // stopped too, so that it can free what it did make.
    for (std::size_t i = std::min(started + 1, order.size()); i-- > 0;) {
        try {
            if (order[i]->Stop) order[i]->Stop();
        } catch (...) {
            if (status == 0) status = UnhandledErrorStatus;
        }
    }
    return status;
}

void PrintError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Plain puts: the formatted print would link the C runtime's printf engine.
        std::fputs("Unhandled error: ", stderr);
        std::fputs(e.what(), stderr);
        std::fputs("\n", stderr);
    } catch (...) {
        std::fputs("Unhandled error\n", stderr);
    }
}

void Halt(int status) { throw ProgramHalt{status}; }

void SetErrorHandler(ErrorHandler handler) { errorHandler = handler; }
ErrorHandler CurrentErrorHandler() { return errorHandler; }

}  // namespace cl

#ifdef _WIN32
// Takes the place of the C++ runtime's default terminate handler, which names
// the type of the exception through the demangler and would link it (45 KiB
// with the printf engine it calls) for that message alone. Back-traces name
// functions from names the build stored, so nothing else needs it.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    if (const auto error = std::current_exception()) {
        std::fputs("terminate called after an error was thrown\n", stderr);
        cl::PrintError(error);
    } else {
        std::fputs("terminate called without an active exception\n", stderr);
    }
    std::abort();
}
}  // namespace __gnu_cxx
#endif
