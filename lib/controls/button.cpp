#include "controls/button.h"

namespace cl {

const TClassInfo& TButton::StaticClass() {
    static const TClassInfo info(
        "TButton", &TControl::StaticClass(),
        [](TComponent& owner) -> TComponent& { return TComponent::Create<TButton>(owner); },
        {Property("OnClick", &TButton::SetOnClick)});
    return info;
}

}  // namespace cl
