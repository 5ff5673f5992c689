#pragma once

#include "runtime/module.h"

namespace cl {

// Puts the program's widget set in place. Each widget set defines it; the
// build links the one it was configured with (cl::interfaces, by the option
// CL_WIDGET_SET, whose default is the target system's own).
extern const Module Interfaces;

}  // namespace cl
