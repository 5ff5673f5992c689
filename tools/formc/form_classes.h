#pragma once

#include "core/class_registry.h"

// The classes that the form compiler checks a description against.
cl::TClassRegistry FormClasses();
