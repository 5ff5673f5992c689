#include "ws/win32/interfaces.h"

#include <memory>

#include "forms/application.h"
#include "forms/forms_module.h"
#include "ws/widget_set_global.h"
#include "ws/win32/win32_widget_set.h"

namespace cl {

namespace {

void StartInterfaces() { SetWidgetSet(std::make_unique<win32::Win32WidgetSet>()); }

// The application and its forms hold native widgets, so they go before the
// widget set that made them.
void StopInterfaces() {
    FreeApplication();
    FreeWidgetSet();
}

}  // namespace

const Module Interfaces{
    .Name = "Interfaces",
    .Uses = {&FormsModule},
    .Start = StartInterfaces,
    .Stop = StopInterfaces,
};

}  // namespace cl
