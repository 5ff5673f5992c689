#pragma once

#include "controls/control.h"
#include "ws/widget_kinds.h"

namespace cl {

// A push button; clicking it raises OnClick.
class TButton : public Published<TButton, TControl> {
public:
    TButton() { SetTabStop(true); }

    static ClassTable Table();

protected:
    WidgetKind Kind() const override { return kinds::PushButton; }
};

}  // namespace cl
