#pragma once

#include "core/class_registry.h"
#include "runtime/module.h"

namespace cl {

// Registers the controls that a description may name: the controls
// module's start-up does it for a program that uses it, a form checker for
// its class reference.
void RegisterControlClasses(TClassRegistry& classes);

// For a program whose descriptions name controls without a field to hold
// them; the others find their controls' classes through their forms'
// fields. Using it links every control into the program.
extern const Module ControlsModule;

}  // namespace cl
