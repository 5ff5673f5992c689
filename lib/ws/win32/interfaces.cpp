#include "ws/interfaces.h"

#include <memory>

#include "ws/widget_set_global.h"
#include "ws/win32/win32_widget_set.h"

namespace cl {

namespace {
void StartInterfaces() { SetWidgetSet(std::make_unique<win32::Win32WidgetSet>()); }
}  // namespace

const Module Interfaces{
    .Name = "Interfaces",
    .Uses = {&WidgetSetModule},
    .Start = StartInterfaces,
};

}  // namespace cl
