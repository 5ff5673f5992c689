#pragma once

#include "controls/control.h"

namespace cl {

// A push button; clicking it raises OnClick.
class TButton : public Published<TButton, TControl> {
public:
    TButton() { SetTabStop(true); }

    static ClassTable Table();

protected:
    WidgetKind Kind() const override { return WidgetKind::PushButton; }
};

}  // namespace cl
