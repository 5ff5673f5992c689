/*
 * Builds the library's errors: a process-wide hook, null until one is set, supplies the stack
 * frames each error keeps.
 */
#include "core/exceptions.h"

namespace cl {

namespace {
StackCapture stackCapture = nullptr;
}

// Passing null turns recording off again. The pointer is a plain global, written and read without
// a lock.
void SetStackCapture(StackCapture capture) noexcept { stackCapture = capture; }

Exception::Exception(std::string message) : message_(std::move(message)) {
    if (stackCapture) frames_ = stackCapture();
}

// Delegates, so the stack is captured there once; only the place is added here.
Exception::Exception(std::string message, ErrorPlace place) : Exception(std::move(message)) {
    place_ = std::move(place);
}

}  // namespace cl
