#pragma once

#include "core/class_registry.h"
#include "runtime/module.h"

namespace cl {

// Registers the form class; the forms module does it at start-up.
void RegisterFormClasses(TClassRegistry& classes);

// Registers every class of the library that a description may name: the
// controls' and the form's, as the forms module and the modules it uses do.
void RegisterLibraryClasses(TClassRegistry& classes);

// Makes the application and screen objects at start-up and registers the
// form class; frees them at shut-down. It uses the controls module, which
// registers the controls, and WidgetSetModule: the application's forms hold
// native widgets, and the widget set is freed after them.
extern const Module FormsModule;

}  // namespace cl
