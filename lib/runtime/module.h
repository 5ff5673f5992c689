#pragma once

#include <exception>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace cl {

// A unit of the program with start-up and shut-down steps. Modules start in
// dependency order (what a module uses starts before it) and stop in reverse.
struct Module {
    std::string_view Name;
    std::initializer_list<const Module*> Uses;
    void (*Start)() = nullptr;
    void (*Stop)() = nullptr;
};

// The modules reachable from `roots`, each once, in start-up order.
std::vector<const Module*> StartupOrder(std::span<const Module* const> roots);

// Runs a program: makes errors record where they are raised and crashes
// say where they happened (runtime/crash_report.h), starts the modules,
// runs `body`, stops the modules and returns the process exit status.
// Nothing raised by `body` escapes: an error goes to the installed error
// handler and then ends the program with UnhandledErrorStatus.
int RunProgram(std::initializer_list<const Module*> modules, void (*body)());
// The same for a body with a context, such as a lambda that captures.
int RunProgram(std::initializer_list<const Module*> modules, void (*body)(void* context), void* context);
template <class Body>
int RunProgram(std::initializer_list<const Module*> modules, Body& body) {
    return RunProgram(
        modules, [](void* context) { (*static_cast<Body*>(context))(); }, &body);
}

// The status of a program that an error ended: after OK on the error box at
// start-up, and after Cancel wherever the box is shown.
inline constexpr int UnhandledErrorStatus = 217;

// Raised by Halt to unwind to RunProgram; not an error, so handlers of
// errors let it pass.
struct ProgramHalt {
    int Status;
};

// Ends the program now with `status`, stopping the modules on the way out.
[[noreturn]] void Halt(int status);

// The handler of errors that nothing else catches. It may call Halt.
using ErrorHandler = void (*)(std::exception_ptr error);
void SetErrorHandler(ErrorHandler handler);
ErrorHandler CurrentErrorHandler();

// Writes the error's message to standard error, for a program that has no
// other way to show it.
void PrintError(std::exception_ptr error);

}  // namespace cl
