#pragma once

#include "runtime/module.h"

namespace cl {

// Makes the application and screen objects at start-up and registers the
// classes a description may name; frees the screen at shut-down. The widget
// set's module frees the application, before the widget set itself.
extern const Module FormsModule;

}  // namespace cl
