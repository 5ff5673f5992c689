#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cl {

// Return addresses of the calling thread's stack, innermost first,
// starting at the caller of CaptureStack.
std::vector<std::uintptr_t> CaptureStack();

// Makes every error of the library record the stack where it is raised.
// RunProgram does this at start-up.
void InstallStackCapture();

// One line per frame: the address and, where line information is known,
// the function and its source position.
std::string FormatBacktrace(const std::vector<std::uintptr_t>& frames);

}  // namespace cl
