#pragma once

#include <type_traits>

#include "core/class_info.h"
#include "core/component.h"

namespace cl {

// The base of every published class: it gives Self its class information,
// made once from the table that Self declares, on top of Base's:
//
//   class TButton : public Published<TButton, TControl> {
//   public:
//       static ClassTable Table();
//   };
//
// A component that can be made with no arguments can be made by name,
// unless its table says it is abstract.
template <class Self, class Base>
class Published : public Base {
public:
    using Base::Base;

    static const TClassInfo& StaticClass() {
        static const TClassInfo info(Self::Table(), &Base::StaticClass(), Factory());
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClass(); }

private:
    static constexpr TClassInfo::Factory Factory() {
        if constexpr (std::is_base_of_v<TComponent, Self> && std::is_default_constructible_v<Self>)
            return [](TComponent& owner) -> TComponent& { return TComponent::Create<Self>(owner); };
        else
            return nullptr;
    }
};

}  // namespace cl
