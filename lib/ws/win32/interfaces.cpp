/*
 * Defines the module that starts the Win32 widget set and lists WidgetSetModule in its uses.
 */
#include "ws/interfaces.h"

#include "ws/widget_set_global.h"
#include "ws/win32/win32_widget_set.h"

namespace cl {

const Module Interfaces{
    .Name = "Interfaces",
    .Uses = {&WidgetSetModule},
    .Start = StartWidgetSet<win32::Win32WidgetSet>,
};

}  // namespace cl
