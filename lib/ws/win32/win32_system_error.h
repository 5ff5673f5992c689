#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace cl::win32 {

// The system's text for an error code, in UTF-8 and without the line end
// the system gives it; empty where the system has no text for it.
std::string SystemMessage(DWORD code);

// "<doing>: <system text> (error <code>)", the text left out where the
// system has none, and only <doing> for code 0, which names no failure.
std::string FailureMessage(std::string_view doing, DWORD code);

// Raises EWidgetSetError for the call that just failed, with the thread's
// last error. Call it right after the failed call, before another one can
// change that error.
[[noreturn]] void RaiseLastError(std::string_view doing);

}  // namespace cl::win32
