/*
 * Adds the click handler to the properties a button publishes.
 */
#include "controls/button.h"

namespace cl {

ClassTable TButton::Table() {
    return {.Name = "TButton", .Properties = {Property("OnClick", &TButton::OnClick, &TButton::SetOnClick)}};
}

}  // namespace cl
