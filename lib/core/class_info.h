#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/object.h"

namespace cl {

class TComponent;

// An event that tells its handler which object raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A published field that refers to a component, bound by name when a
// description is read.
struct FieldInfo {
    std::string_view Name;
    const TClassInfo& (*FieldClass)();
    // Stores a component whose class the caller has checked against FieldClass.
    std::function<void(TObject& self, TComponent* value)> Store;
};

// A published handler method, attached to an event by name.
struct MethodInfo {
    std::string_view Name;
    std::function<TNotifyEvent(TObject& self)> Bind;
};

// Object is a nested persistent, whose members a description sets;
// Reference names another component of the description, by its name.
enum class PropertyType { Integer, Boolean, String, Enumeration, Set, StringList, Event, Object, Reference };

// A set of the values of an enumeration of at most 32 values, as a mask.
template <class E>
requires std::is_enum_v<E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> members) {
        for (E member : members)
            bits_ |= Bit(member);
    }
    static constexpr TSet FromMask(std::uint32_t mask) {
        TSet set;
        set.bits_ = mask;
        return set;
    }
    constexpr bool Contains(E member) const { return (bits_ & Bit(member)) != 0; }
    constexpr std::uint32_t Mask() const { return bits_; }
    friend constexpr bool operator==(TSet, TSet) = default;

private:
    static constexpr std::uint32_t Bit(E member) { return std::uint32_t(1) << static_cast<unsigned>(member); }
    std::uint32_t bits_ = 0;
};

// A value that a property takes. A type of its own rather than an alias,
// so that the many functions made for the class tables carry a short name
// in back-traces and in the executable's table of function names.
struct PropertyValue
    : std::variant<std::int64_t, bool, std::string, std::vector<std::string>, TNotifyEvent, TComponent*> {
    using variant::variant;
};

// A published property: how the reader writes a value into an object and,
// where the class can tell, how its current value is read back (for the
// class reference's defaults); for an Object property, how it reaches the
// nested persistent and what class that is; for a Reference, the class
// that the component it names must be of (null: none). A set's value is
// the mask of its members, an enumeration's the index of its name.
struct PropertyInfo {
    std::string_view Name;
    PropertyType Type;
    std::span<const std::string_view> EnumNames;  // value i is named EnumNames[i]
    std::function<void(TPersistent& self, PropertyValue&& value)> Write = {};
    std::function<TPersistent&(TPersistent& self)> Object = {};
    const TClassInfo& (*ObjectClass)() = nullptr;
    std::function<PropertyValue(TPersistent& self)> Read = {};
};

// What a class publishes, written as a declaration beside the class:
//   ClassTable TButton::Table() {
//       return {.Name = "TButton", .Properties = {Property("OnClick", &TButton::OnClick,
//       &TButton::SetOnClick)}};
//   }
// The class's base and how to make one come from its Published base.
struct ClassTable {
    std::string_view Name;
    std::vector<PropertyInfo> Properties = {};
    std::vector<FieldInfo> Fields = {};
    std::vector<MethodInfo> Methods = {};
    // A description cannot name the class to make one, though it can be
    // made in code.
    bool Abstract = false;
};

// What the library knows of a class: its name, its base, how to make one,
// and its published members.
class TClassInfo {
public:
    using Factory = TComponent& (*)(TComponent& owner);

    TClassInfo(ClassTable table, const TClassInfo* parent, Factory create = nullptr);
    // The lookup index points into the tables.
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    std::string_view Name() const { return name_; }
    const TClassInfo* Parent() const { return parent_; }
    bool InheritsFrom(const TClassInfo& other) const;

    // Makes an instance owned by `owner`; null for classes that cannot be made by name.
    Factory Create() const { return create_; }

    // Lookups search this class and then its bases; names compare without
    // regard to ASCII case, as the description language does.
    const PropertyInfo* FindProperty(std::string_view name) const;
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;

    // This class's own members, without its bases'.
    std::span<const FieldInfo> Fields() const { return fields_; }
    std::span<const MethodInfo> Methods() const { return methods_; }
    std::span<const PropertyInfo> Properties() const { return properties_; }

private:
    // Every member this class and its bases publish, in an open-addressed
    // table keyed by the hash of the case-folded name, so that a lookup
    // mostly compares one name. A member of this class is entered before
    // one of a base of the same name, so it is the one found.
    struct IndexEntry {
        std::uint32_t Hash = 0;
        const void* Member = nullptr;  // null: an empty slot
    };
    struct Index {
        std::vector<IndexEntry> Members;  // this class's, then its bases', for derived classes
        std::vector<IndexEntry> Slots;    // a power of two of them, at most half full
    };
    template <class Member>
    static Index MakeIndex(std::span<const Member> own, const Index* base);
    template <class Member>
    static const Member* Lookup(const Index& index, std::string_view name);

    std::string_view name_;
    const TClassInfo* parent_;
    Factory create_;
    std::vector<PropertyInfo> properties_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    Index propertyIndex_, fieldIndex_, methodIndex_;
};

bool SameText(std::string_view a, std::string_view b);

// ---- Builders for the tables beside each class ------------------------------

template <class C, class T>
FieldInfo Field(std::string_view name, T* C::*member) {
    static_assert(std::is_base_of_v<TComponent, T>, "a published field refers to a component");
    static_assert(std::is_base_of_v<TObject, C>);
    return {name, &T::StaticClass, [member](TObject& self, TComponent* value) {
                static_cast<C&>(self).*member = static_cast<T*>(value);
            }};
}

template <class C>
MethodInfo Method(std::string_view name, void (C::*method)(TObject*)) {
    return {name, [method](TObject& self) -> TNotifyEvent {
                C* object = &static_cast<C&>(self);
                return [object, method](TObject* sender) { (object->*method)(sender); };
            }};
}

namespace detail {
template <class V>
inline constexpr bool IsSet = false;
template <class E>
inline constexpr bool IsSet<TSet<E>> = true;

// A pointer to a component, which a description gives by its name.
template <class V>
concept ComponentPointer = std::is_pointer_v<V> && std::is_base_of_v<TComponent, std::remove_pointer_t<V>>;

// `component` as a T, for a reference property of class T; raises
// EInvalidCast when it is of another class.
template <class T>
T* ReferenceTo(TComponent* component);

// The kind of property that a value of type V makes.
template <class V>
constexpr PropertyType PropertyTypeOf() {
    if constexpr (std::is_same_v<V, bool>)
        return PropertyType::Boolean;
    else if constexpr (std::is_same_v<V, int>)
        return PropertyType::Integer;
    else if constexpr (std::is_same_v<V, std::string>)
        return PropertyType::String;
    else if constexpr (std::is_same_v<V, std::vector<std::string>>)
        return PropertyType::StringList;
    else if constexpr (std::is_same_v<V, TNotifyEvent>)
        return PropertyType::Event;
    else if constexpr (std::is_enum_v<V>)
        return PropertyType::Enumeration;
    else if constexpr (IsSet<V>)
        return PropertyType::Set;
    else if constexpr (ComponentPointer<V>)
        return PropertyType::Reference;
    else
        static_assert(!sizeof(V), "unsupported property type");
}

template <class V>
V FromPropertyValue(PropertyValue&& value) {
    if constexpr (std::is_same_v<V, int>)
        return static_cast<int>(std::get<std::int64_t>(value));
    else if constexpr (std::is_enum_v<V>)
        return static_cast<V>(std::get<std::int64_t>(value));
    else if constexpr (IsSet<V>)
        return V::FromMask(std::uint32_t(std::get<std::int64_t>(value)));
    else if constexpr (ComponentPointer<V>)
        return ReferenceTo<std::remove_pointer_t<V>>(std::get<TComponent*>(value));
    else
        return std::move(std::get<V>(value));
}

template <class V>
PropertyValue ToPropertyValue(const V& value) {
    if constexpr (std::is_same_v<V, int> || std::is_enum_v<V>)
        return std::int64_t(value);
    else if constexpr (IsSet<V>)
        return std::int64_t(value.Mask());
    else if constexpr (ComponentPointer<V>)
        return PropertyValue(std::in_place_type<TComponent*>, value);
    else
        return value;
}

template <class C, class T>
PropertyInfo MakeProperty(std::string_view name, void (C::*set)(T), std::span<const std::string_view> names) {
    using V = std::remove_cvref_t<T>;
    PropertyInfo info{.Name = name,
                      .Type = PropertyTypeOf<V>(),
                      .EnumNames = names,
                      .Write = [set](TPersistent& self, PropertyValue&& value) {
                          (static_cast<C&>(self).*set)(FromPropertyValue<V>(std::move(value)));
                      }};
    if constexpr (ComponentPointer<V>) info.ObjectClass = &std::remove_pointer_t<V>::StaticClass;
    return info;
}

template <class C, class G>
auto PropertyReader(G (C::*get)() const) {
    return [get](TPersistent& self) -> PropertyValue {
        return ToPropertyValue<std::remove_cvref_t<G>>((static_cast<const C&>(self).*get)());
    };
}

template <class V, std::size_t N>
constexpr void CheckNames() {
    static_assert(std::is_enum_v<V> || IsSet<V>, "only an enumeration or a set has names");
    static_assert(!IsSet<V> || N <= 32, "a set holds at most 32 members");
}
}  // namespace detail

// A property written through `set` and read back through `get`.
template <class CG, class G, class CS, class T>
PropertyInfo Property(std::string_view name, G (CG::*get)() const, void (CS::*set)(T)) {
    static_assert(std::is_same_v<std::remove_cvref_t<G>, std::remove_cvref_t<T>>,
                  "getter and setter disagree");
    PropertyInfo info = detail::MakeProperty(name, set, {});
    info.Read = detail::PropertyReader(get);
    return info;
}

// An enumeration or a set, whose value i is named names[i].
template <class CG, class G, class CS, class T, std::size_t N>
PropertyInfo Property(std::string_view name, G (CG::*get)() const, void (CS::*set)(T),
                      const std::array<std::string_view, N>& names) {
    detail::CheckNames<std::remove_cvref_t<T>, N>();
    PropertyInfo info = detail::MakeProperty(name, set, names);
    info.Read = detail::PropertyReader(get);
    return info;
}

// A property that can be written only: its default is not known.
template <class C, class T>
PropertyInfo Property(std::string_view name, void (C::*set)(T)) {
    return detail::MakeProperty(name, set, {});
}

template <class C, class T, std::size_t N>
PropertyInfo Property(std::string_view name, void (C::*set)(T),
                      const std::array<std::string_view, N>& names) {
    detail::CheckNames<std::remove_cvref_t<T>, N>();
    return detail::MakeProperty(name, set, names);
}

// A nested persistent whose members a description sets, as in "ChildSizing.Layout".
template <class C, class P>
requires std::is_base_of_v<TPersistent, P> PropertyInfo Property(std::string_view name, P& (C::*get)()) {
    return {name,
            PropertyType::Object,
            {},
            {},
            [get](TPersistent& self) -> TPersistent& { return (static_cast<C&>(self).*get)(); },
            &P::StaticClass,
            {}};
}

}  // namespace cl
