#pragma once

#include "core/class_registry.h"
#include "runtime/module.h"

namespace cl {

// Registers the form class; the forms module does it at start-up.
void RegisterFormClasses(TClassRegistry& classes);

// Registers every class of the library that a description may name: the
// controls' and the form's.
void RegisterLibraryClasses(TClassRegistry& classes);

// Makes the application and screen objects at start-up and registers the
// form class; frees them at shut-down. It uses WidgetSetModule: the
// application's forms hold native widgets, and the widget set is freed
// after them.
//
// It registers no control: a description finds the class of each child
// through its form's published fields, so a program carries only the
// controls its forms hold. A program whose descriptions name a control
// they hold no field for uses ControlsModule too, which registers them all.
extern const Module FormsModule;

}  // namespace cl
