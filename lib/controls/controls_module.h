#pragma once

#include "core/class_registry.h"
#include "runtime/module.h"

namespace cl {

// Registers the controls that a description may name: the controls
// module's start-up does it for the program, a form checker for its own
// registry.
void RegisterControlClasses(TClassRegistry& classes);

extern const Module ControlsModule;

}  // namespace cl
