#pragma once

#include "runtime/module.h"

namespace cl {

// Linking this module makes the Qt widget set the process's widget set.
extern const Module Interfaces;

}  // namespace cl
