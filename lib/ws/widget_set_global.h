#pragma once

#include <memory>

#include "runtime/module.h"
#include "ws/widget_set.h"

namespace cl {

// The process's widget set, put in place by the module that links one.
WidgetSet& CurrentWidgetSet();
bool HasWidgetSet();
void SetWidgetSet(std::unique_ptr<WidgetSet> widgetSet);
void FreeWidgetSet();

// The start-up step of a platform's Interfaces module: puts a new W in place.
template <class W>
void StartWidgetSet() {
    SetWidgetSet(std::make_unique<W>());
}

// Frees the widget set at shut-down. A widget set's module uses it to be
// put in place, and so does every module whose objects hold native widgets:
// those stop, and free their widgets, before the widget set goes.
extern const Module WidgetSetModule;

}  // namespace cl
