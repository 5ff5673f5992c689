/*
 * Keeps a yes-or-no mark in the control and copies it to the native widget, if there is a
 * checkable one, whenever it is set.
 */
#include "controls/check_box.h"

#include "ws/widget_facets.h"

namespace cl {

TCheckBox::TCheckBox() {
    SetTabStop(true);
    SetBounds({0, 0, 97, 19});
}

ClassTable TCheckBox::Table() {
    using C = TCheckBox;
    return {.Name = "TCheckBox",
            .Properties = {
                Property("Checked", &C::Checked, &C::SetChecked),
                Property("OnClick", &C::OnClick, &C::SetOnClick),
            }};
}

void TCheckBox::SetChecked(bool value) {
    checked_ = value;
    if (Widget())
        if (auto* mark = Widget()->As<CheckableWidget>()) mark->SetChecked(value);
}

void TCheckBox::Click() {
    // The mark turns over first, so an OnClick handler reads the new state.
    SetChecked(!checked_);
    TControl::Click();
}

void TCheckBox::WidgetCreated() {
    // A new widget is unchecked already.
    if (checked_) SetChecked(true);
}

}  // namespace cl
