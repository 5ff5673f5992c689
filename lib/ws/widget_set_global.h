#pragma once

#include <memory>

#include "ws/widget_set.h"

namespace cl {

// The process's widget set, put in place by the module that links one.
WidgetSet& CurrentWidgetSet();
bool HasWidgetSet();
void SetWidgetSet(std::unique_ptr<WidgetSet> widgetSet);
void FreeWidgetSet();

}  // namespace cl
