#include "forms/screen.h"

#include "ws/widget_set_global.h"

namespace cl {

const TClassInfo& TScreen::StaticClass() {
    static const TClassInfo info("TScreen", &TComponent::StaticClass());
    return info;
}

void TScreen::Refresh() {
    if (HasWidgetSet()) bounds_ = CurrentWidgetSet().ScreenBounds();
}

}  // namespace cl
