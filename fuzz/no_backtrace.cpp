// Stands in for the runtime's back-traces in the fuzz targets.
#include "runtime/backtrace.h"

namespace cl {

std::vector<std::uintptr_t> CaptureStack() { return {}; }
std::string FormatBacktrace(const std::vector<std::uintptr_t>&) { return {}; }

}  // namespace cl
