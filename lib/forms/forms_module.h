#pragma once

#include "runtime/module.h"

namespace cl {

// Makes the application and screen objects at start-up and registers the
// classes a description may name; frees them at shut-down. The application's
// forms hold native widgets, so this module uses WidgetSetModule, which then
// frees the widget set after it.
extern const Module FormsModule;

}  // namespace cl
