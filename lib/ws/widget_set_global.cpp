/*
 * Keeps the sole owning pointer to the widget set, empty until SetWidgetSet fills it and again
 * after FreeWidgetSet.
 */
#include "ws/widget_set_global.h"

#include "core/exceptions.h"

namespace cl {

namespace {
std::unique_ptr<WidgetSet> widgetSet;
}

WidgetSet& CurrentWidgetSet() {
    if (!widgetSet) throw EInvalidOperation("No widget set is in place");
    return *widgetSet;
}

bool HasWidgetSet() { return widgetSet != nullptr; }

// Destroys any set already in place, ending references CurrentWidgetSet gave out; null leaves
// none.
void SetWidgetSet(std::unique_ptr<WidgetSet> set) { widgetSet = std::move(set); }

void FreeWidgetSet() { widgetSet.reset(); }

const Module WidgetSetModule{.Name = "WidgetSet", .Uses = {}, .Stop = FreeWidgetSet};

}  // namespace cl
