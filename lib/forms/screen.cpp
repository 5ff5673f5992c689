/*
 * Copies the widget set's screen bounds; without a widget set, Refresh changes nothing.
 */
#include "forms/screen.h"

#include "ws/widget_set_global.h"

namespace cl {

ClassTable TScreen::Table() { return {.Name = "TScreen"}; }

void TScreen::Refresh() {
    if (HasWidgetSet()) bounds_ = CurrentWidgetSet().ScreenBounds();
}

}  // namespace cl
