#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cl {

// A stored form description as a plain tree, apart from any class: the
// binary stream and the text syntax both map one to one onto it. Parsing
// makes a tree, building applies a tree to components.

// A bare name used as a value: an enumeration value or a handler's name.
struct FormIdent {
    std::string Name;
    friend bool operator==(const FormIdent&, const FormIdent&) = default;
};

struct FormValue;
using FormList = std::vector<FormValue>;

// One property value: an integer, a string, an identifier, a boolean or a
// list of values.
struct FormValue {
    std::variant<std::int64_t, std::string, FormIdent, bool, FormList> Value;

    FormValue() = default;
    FormValue(std::int64_t v) : Value(v) {}
    FormValue(int v) : Value(std::int64_t{v}) {}
    FormValue(std::string v) : Value(std::move(v)) {}
    FormValue(const char* v) : Value(std::string(v)) {}
    FormValue(FormIdent v) : Value(std::move(v)) {}
    FormValue(bool v) : Value(v) {}
    FormValue(FormList v) : Value(std::move(v)) {}

    bool IsInteger() const { return std::holds_alternative<std::int64_t>(Value); }
    bool IsString() const { return std::holds_alternative<std::string>(Value); }
    bool IsIdent() const { return std::holds_alternative<FormIdent>(Value); }
    bool IsBoolean() const { return std::holds_alternative<bool>(Value); }
    bool IsList() const { return std::holds_alternative<FormList>(Value); }

    std::int64_t Integer() const { return std::get<std::int64_t>(Value); }
    const std::string& String() const { return std::get<std::string>(Value); }
    const std::string& Ident() const { return std::get<FormIdent>(Value).Name; }
    bool Boolean() const { return std::get<bool>(Value); }
    const FormList& List() const { return std::get<FormList>(Value); }

    // What kind of value this is, for messages: "an integer", "a list", ...
    std::string_view KindName() const;

    friend bool operator==(const FormValue& a, const FormValue& b) { return a.Value == b.Value; }
};

// Offsets are byte offsets into the binary stream that a tree was read
// from, so that errors found while building can say where; a tree made
// any other way has zeros there. They take no part in comparisons.
struct FormProperty {
    std::string Name;
    FormValue Value;
    std::size_t Offset = 0;

    friend bool operator==(const FormProperty& a, const FormProperty& b) {
        return a.Name == b.Name && a.Value == b.Value;
    }
};

struct FormObject {
    std::string ClassName;
    std::string Name;
    std::vector<FormProperty> Properties;
    std::vector<FormObject> Children;
    std::size_t Offset = 0;

    friend bool operator==(const FormObject& a, const FormObject& b) {
        return a.ClassName == b.ClassName && a.Name == b.Name && a.Properties == b.Properties &&
               a.Children == b.Children;
    }
};

// A name that may stand bare in a description: a letter or underscore,
// then letters, digits and underscores; with `dotted`, several such parts
// joined by dots, as in "ChildSizing.Layout".
bool IsFormIdentifier(std::string_view name, bool dotted = false);

}  // namespace cl
