#include "ws/qt/interfaces.h"

#include <memory>

#include "forms/application.h"
#include "forms/forms_module.h"
#include "ws/qt/qt_widget_set.h"
#include "ws/widget_set_global.h"

namespace cl {

namespace {

void StartInterfaces() { SetWidgetSet(std::make_unique<qt::QtWidgetSet>(nullptr)); }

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
