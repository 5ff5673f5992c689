#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace cl {

// Makes a crash of the program (an invalid memory access, an illegal
// instruction, a division by zero) say what it was and where before the
// program ends: "Crash: what" and the back-trace from the faulting
// instruction, on standard error (and on Windows the debugger channel too).
// The program still ends as the system ends a crashed one, by the signal or
// with the exception's code, so that whatever started it, and the system's
// crash reporters, see a crash. RunProgram installs it.
void InstallCrashReport();

// The back-trace of a crash: the faulting instruction, where line
// information is known its function and source position, and then the
// return addresses above it, innermost first.
std::string CrashBacktrace(std::uintptr_t faultingInstruction, std::span<const std::uintptr_t> callers);

// "0x" and 16 hexadecimal digits, as the back-traces write addresses; made
// without the heap, which a crash may have left locked.
std::array<char, 18> HexAddress(std::uintptr_t address);

}  // namespace cl
