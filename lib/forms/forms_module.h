#pragma once

#include "core/class_registry.h"
#include "runtime/module.h"

namespace cl {

// Registers the library's classes that a description may name; the forms
// module does it at start-up, and the form compiler to check descriptions.
void RegisterFormClasses(TClassRegistry& classes);

// Makes the application and screen objects at start-up and registers the
// classes a description may name; frees them at shut-down. The application's
// forms hold native widgets, so this module uses WidgetSetModule, which then
// frees the widget set after it.
extern const Module FormsModule;

}  // namespace cl
