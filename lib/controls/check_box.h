#pragma once

#include "controls/control.h"
#include "ws/widget_kinds.h"

namespace cl {

// A choice of yes or no with a caption beside its mark. The control, not
// the native widget, keeps whether it is checked, so the state is the same
// before, while and after it has a window.
class TCheckBox : public Published<TCheckBox, TControl> {
public:
    TCheckBox();

    static ClassTable Table();

    bool Checked() const { return checked_; }
    // From code or a description: raises no OnClick, which is the user's.
    void SetChecked(bool value);
    // The user's toggle: turns the mark over, then raises OnClick.
    void Click() override;
    std::string_view UserStateProperty() const override { return "Checked"; }

protected:
    WidgetKind Kind() const override { return kinds::CheckBox; }
    void WidgetCreated() override;

private:
    bool checked_ = false;
};

}  // namespace cl
