#pragma once

#include "runtime/module.h"

namespace cl {

// Puts the widget set of the system the program is built for in place. The
// build links the one library that defines it (cl_interfaces): Win32 on
// Windows, Qt elsewhere.
extern const Module Interfaces;

}  // namespace cl
