#include "core/exceptions.h"

#include "runtime/backtrace.h"

namespace cl {

Exception::Exception(std::string message) : message_(std::move(message)), frames_(CaptureStack()) {}

}  // namespace cl
