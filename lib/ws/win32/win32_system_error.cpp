/*
 * Turns Windows error codes into readable text and exceptions: RaiseLastError reads the thread's
 * code, FailureMessage composes the sentence, and SystemMessage fetches the system's words for it.
 */
#include "ws/win32/win32_system_error.h"

#include <memory>

#include "core/exceptions.h"
#include "runtime/wide_string.h"

namespace cl::win32 {

std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    // The system allocates the text itself and stores its address through the pointer, so
    // LocalFree must release it.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (!text) return {};
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(text, LocalFree);
    std::wstring_view message(text, length);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.remove_suffix(1);
    return Narrow(message);
}

std::string FailureMessage(std::string_view doing, DWORD code) {
    std::string message(doing);
    if (code == 0) return message;
    if (const std::string text = SystemMessage(code); !text.empty()) message += ": " + text;
    return message + " (error " + std::to_string(code) + ")";
}

void RaiseLastError(std::string_view doing) {
    // Read first, since building the message makes system calls that may change it.
    const DWORD code = GetLastError();
    throw EWidgetSetError(FailureMessage(doing, code), code);
}

}  // namespace cl::win32
