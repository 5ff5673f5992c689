#include "ws/interfaces.h"

#include <memory>

#include "ws/qt/qt_widget_set.h"
#include "ws/widget_set_global.h"

namespace cl {

namespace {
void StartInterfaces() { SetWidgetSet(std::make_unique<qt::QtWidgetSet>()); }
}  // namespace

const Module Interfaces{
    .Name = "Interfaces",
    .Uses = {&WidgetSetModule},
    .Start = StartInterfaces,
};

}  // namespace cl
