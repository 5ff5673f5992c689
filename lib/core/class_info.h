#pragma once

#include <any>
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

// An event that tells its handler which object raised it. An event that
// passes more is a std::function of its own parameters, the Sender first,
// as std::function<void(TObject* Sender, bool& AllowChange)>.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A handler as the class tables pass it, whatever its event passes: the
// std::function of the event's type, or none.
class EventHandler {
public:
    EventHandler() = default;
    template <class... Args>
    EventHandler(std::function<void(Args...)> function) {
        if (function) function_ = std::move(function);
    }

    explicit operator bool() const { return function_.has_value(); }
    // The handler as the event type Event, empty when there is none;
    // raises EInvalidCast for a handler of other parameters.
    template <class Event>
    Event As() &&;

private:
    std::any function_;
};

// The parameters that an event passes to its handlers: one signature for
// each C++ type of handler, so that two are the same when their addresses
// are, as EventSignature::Of<TObject*, bool&>().
struct EventSignature {
    template <class... Args>
    static const EventSignature& Of();

    // Appends the parameters' types as a handler's method declares them,
    // each followed by its name from `names` where there is one.
    void (*AppendParameters)(std::string& out, std::span<const std::string_view> names);
    // A handler of this signature that calls `notify` with the Sender, the
    // first parameter, and ignores the rest: a stand-in that only tells
    // that the event came.
    EventHandler (*StandIn)(TNotifyEvent notify);
};

// A signature as the class reference and errors write it: with `names`,
// "(TObject* Sender, bool& AllowChange)", else "(TObject*, bool&)".
std::string SignatureText(const EventSignature& signature, std::span<const std::string_view> names = {});

// How a signature names a parameter type that is neither bool, int,
// std::string nor a class of the library (those it names itself): the
// header that declares the type specializes this, as
//   template <> inline constexpr std::string_view ParameterTypeName<TShiftState> = "TShiftState";
template <class T>
inline constexpr std::string_view ParameterTypeName = {};

// A published field that refers to a component, bound by name when a
// description is read.
struct FieldInfo {
    std::string_view Name;
    const TClassInfo& (*FieldClass)();
    // Stores a component whose class the caller has checked against FieldClass.
    std::function<void(TObject& self, TComponent* value)> Store;
};

// A published handler method, attached by name to an event of its signature.
struct MethodInfo {
    std::string_view Name;
    const EventSignature* Signature;
    std::function<EventHandler(TObject& self)> Bind;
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
    : std::variant<std::int64_t, bool, std::string, std::vector<std::string>, EventHandler, TComponent*> {
    using variant::variant;
};

// A published property: how the reader writes a value into an object and,
// where the class can tell, how its current value is read back (for the
// class reference's defaults); for an Object property, how it reaches the
// nested persistent and what class that is; for a Reference, the class
// that the component it names must be of (null: none); for an Event, what
// its handlers take, and the names of those parameters. A set's value is
// the mask of its members, an enumeration's the index of its name.
struct PropertyInfo {
    std::string_view Name;
    PropertyType Type;
    std::span<const std::string_view> EnumNames;  // value i is named EnumNames[i]
    std::function<void(TPersistent& self, PropertyValue&& value)> Write = {};
    std::function<TPersistent&(TPersistent& self)> Object = {};
    const TClassInfo& (*ObjectClass)() = nullptr;
    std::function<PropertyValue(TPersistent& self)> Read = {};
    const EventSignature* Signature = nullptr;
    std::span<const std::string_view> ParameterNames = {};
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

// A hash of a name that SameText holds equal to others: for indexes of names.
struct SameTextHash {
    std::size_t operator()(std::string_view name) const noexcept;
};
struct SameTextEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }
};

// ---- Builders for the tables beside each class ------------------------------

template <class C, class T>
FieldInfo Field(std::string_view name, T* C::*member) {
    static_assert(std::is_base_of_v<TComponent, T>, "a published field refers to a component");
    static_assert(std::is_base_of_v<TObject, C>);
    return {name, &T::StaticClass, [member](TObject& self, TComponent* value) {
                static_cast<C&>(self).*member = static_cast<T*>(value);
            }};
}

// A handler method, whose parameters are those of the events it can handle.
template <class C, class... Args>
MethodInfo Method(std::string_view name, void (C::*method)(Args...)) {
    return {name, &EventSignature::Of<Args...>(), [method](TObject& self) -> EventHandler {
                C* object = &static_cast<C&>(self);
                return std::function<void(Args...)>(
                    [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
            }};
}

namespace detail {
[[noreturn]] void FailHandlerSignature();

// Appends how a signature names a type of parameter.
template <class T>
void AppendParameterType(std::string& out) {
    if constexpr (std::is_lvalue_reference_v<T>) {
        AppendParameterType<std::remove_reference_t<T>>(out);
        out += '&';
    } else if constexpr (std::is_const_v<T>) {
        out += "const ";
        AppendParameterType<std::remove_const_t<T>>(out);
    } else if constexpr (std::is_pointer_v<T>) {
        AppendParameterType<std::remove_pointer_t<T>>(out);
        out += '*';
    } else if constexpr (std::is_same_v<T, bool>) {
        out += "bool";
    } else if constexpr (std::is_same_v<T, int>) {
        out += "int";
    } else if constexpr (std::is_same_v<T, std::string>) {
        out += "std::string";
    } else if constexpr (requires { T::StaticClass(); }) {
        out += T::StaticClass().Name();
    } else {
        static_assert(!ParameterTypeName<T>.empty(), "name the parameter's type with ParameterTypeName");
        out += ParameterTypeName<T>;
    }
}

// An event's first parameter, when it is an object, is its Sender.
inline TObject* SenderOf() { return nullptr; }
template <class First, class... Rest>
TObject* SenderOf(First&& first, Rest&&...) {
    if constexpr (std::is_convertible_v<First, TObject*>)
        return first;
    else
        return nullptr;
}

template <class... Args>
void AppendParameters(std::string& out, std::span<const std::string_view> names) {
    std::size_t i = 0;
    const auto append = [&]<class T>() {
        if (i > 0) out += ", ";
        AppendParameterType<T>(out);
        if (i < names.size()) (out += ' ') += names[i];
        ++i;
    };
    (append.template operator()<Args>(), ...);
}

template <class... Args>
EventHandler StandIn(TNotifyEvent notify) {
    if constexpr (std::is_same_v<std::function<void(Args...)>, TNotifyEvent>)
        return notify;
    else
        return std::function<void(Args...)>(
            [notify = std::move(notify)](Args... args) { notify(SenderOf(std::forward<Args>(args)...)); });
}

template <class V>
struct EventTraits {
    static constexpr bool IsEvent = false;
};
template <class... Args>
struct EventTraits<std::function<void(Args...)>> {
    static constexpr bool IsEvent = true;
    static constexpr std::size_t Parameters = sizeof...(Args);
    static const EventSignature& Signature() { return EventSignature::Of<Args...>(); }
};

// The name a lone Sender goes by; an event that passes more names all its parameters.
inline constexpr std::array<std::string_view, 1> SenderName = {"Sender"};
}  // namespace detail

template <class... Args>
const EventSignature& EventSignature::Of() {
    static constexpr EventSignature signature{&detail::AppendParameters<Args...>, &detail::StandIn<Args...>};
    return signature;
}

template <class Event>
Event EventHandler::As() && {
    if (!function_.has_value()) return {};
    Event* function = std::any_cast<Event>(&function_);
    if (!function) detail::FailHandlerSignature();
    return std::move(*function);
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
    else if constexpr (EventTraits<V>::IsEvent)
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
    else if constexpr (EventTraits<V>::IsEvent)
        return std::move(std::get<EventHandler>(value)).template As<V>();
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
    else if constexpr (EventTraits<V>::IsEvent)
        return EventHandler(value);
    else
        return value;
}

template <class C, class T>
PropertyInfo MakeProperty(std::string_view name, void (C::*set)(T), std::span<const std::string_view> names) {
    using V = std::remove_cvref_t<T>;
    PropertyInfo info{.Name = name,
                      .Type = PropertyTypeOf<V>(),
                      .EnumNames = {},
                      .Write = [set](TPersistent& self, PropertyValue&& value) {
                          (static_cast<C&>(self).*set)(FromPropertyValue<V>(std::move(value)));
                      }};
    if constexpr (ComponentPointer<V>) info.ObjectClass = &std::remove_pointer_t<V>::StaticClass;
    if constexpr (EventTraits<V>::IsEvent) {
        info.Signature = &EventTraits<V>::Signature();
        info.ParameterNames = names.empty() ? std::span<const std::string_view>(SenderName) : names;
    } else {
        info.EnumNames = names;
    }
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
    if constexpr (EventTraits<V>::IsEvent) {
        static_assert(N == EventTraits<V>::Parameters, "an event names each of its parameters");
    } else {
        static_assert(std::is_enum_v<V> || IsSet<V>, "only an enumeration, a set or an event has names");
        static_assert(!IsSet<V> || N <= 32, "a set holds at most 32 members");
    }
}

// Without names, an event passes its Sender alone.
template <class V>
constexpr void CheckUnnamed() {
    if constexpr (EventTraits<V>::IsEvent)
        static_assert(std::is_same_v<V, TNotifyEvent>,
                      "an event that passes more than its Sender names its parameters");
}
}  // namespace detail

// A property written through `set` and read back through `get`.
template <class CG, class G, class CS, class T>
PropertyInfo Property(std::string_view name, G (CG::*get)() const, void (CS::*set)(T)) {
    static_assert(std::is_same_v<std::remove_cvref_t<G>, std::remove_cvref_t<T>>,
                  "getter and setter disagree");
    detail::CheckUnnamed<std::remove_cvref_t<T>>();
    PropertyInfo info = detail::MakeProperty(name, set, {});
    info.Read = detail::PropertyReader(get);
    return info;
}

// An enumeration or a set, whose value i is named names[i]; or an event,
// whose parameter i is.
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
    detail::CheckUnnamed<std::remove_cvref_t<T>>();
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
