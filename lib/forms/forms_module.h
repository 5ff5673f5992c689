#pragma once

#include "runtime/module.h"

namespace cl {

// Makes the application and screen objects at start-up and registers the
// classes a description may name; frees them at shut-down. The application's
// forms hold native widgets, so this module uses the widget set's, which then
// stops after it.
extern const Module FormsModule;

}  // namespace cl
