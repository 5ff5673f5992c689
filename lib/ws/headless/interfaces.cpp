#include "ws/interfaces.h"

#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace cl {

const Module Interfaces{
    .Name = "Interfaces",
    .Uses = {&WidgetSetModule},
    .Start = StartWidgetSet<headless::HeadlessWidgetSet>,
};

}  // namespace cl
