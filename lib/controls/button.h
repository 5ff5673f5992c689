#pragma once

#include "controls/control.h"

namespace cl {

// A push button; clicking it raises OnClick.
class TButton : public TControl {
public:
    TButton() { SetTabStop(true); }

    static const TClassInfo& StaticClass();
    const TClassInfo& ClassInfo() const override { return StaticClass(); }

protected:
    WidgetKind Kind() const override { return WidgetKind::PushButton; }
};

}  // namespace cl
