#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cl {

// A stored form description as a plain tree, apart from any class: the
// binary stream and the text syntax both map one to one onto it. Parsing
// makes a tree, building applies a tree to components.
//
// Each kind of value has one encoding in the binary stream, the one the
// writer picks; a tree read from such a stream writes back the same bytes,
// and so does its text. Integers take the smallest tag that holds them.
// A string (UTF-8 text) is a short string when it is ASCII and up to 255
// bytes, a long string when it is longer ASCII, and a UTF-8 string
// otherwise; a wide string is stored as UTF-16 and is kept for text beyond
// ASCII. The reader takes the other encodings too and gives the same tree,
// so that writing such a stream back makes it canonical.

// A bare name used as a value: an enumeration value or a handler's name.
struct FormIdent {
    std::string Name;
    friend bool operator==(const FormIdent&, const FormIdent&) = default;
};

// A string stored as UTF-16; Text is its UTF-8 form.
struct FormWideString {
    std::string Text;
    friend bool operator==(const FormWideString&, const FormWideString&) = default;
};

// The nil reference.
struct FormNil {
    friend bool operator==(FormNil, FormNil) = default;
};

// The 10-byte x87 extended float, kept as its bits (little-endian: 8 bytes
// of mantissa with its explicit integer bit, then sign and exponent).
struct FormExtended {
    std::array<std::uint8_t, 10> Bits{};
    friend bool operator==(const FormExtended&, const FormExtended&) = default;

    static FormExtended From(long double value);
    long double Value() const;
};

// Floats compare by their bits, so that -0 and 0 differ as in the stream.
struct FormSingle {
    float Value = 0;
    friend bool operator==(FormSingle a, FormSingle b);
};

struct FormDouble {
    double Value = 0;
    friend bool operator==(FormDouble a, FormDouble b);
};

// A date and time as days since 1899-12-30, the fraction being the time of day.
struct FormDate {
    double Value = 0;
    friend bool operator==(FormDate a, FormDate b);
};

// A fixed-point amount in ten-thousandths.
struct FormCurrency {
    std::int64_t TenThousandths = 0;
    friend bool operator==(const FormCurrency&, const FormCurrency&) = default;
};

// The names of the members of a set, in stream order.
struct FormSet {
    std::vector<std::string> Names;
    friend bool operator==(const FormSet&, const FormSet&) = default;
};

struct FormBinary {
    std::vector<std::uint8_t> Bytes;
    friend bool operator==(const FormBinary&, const FormBinary&) = default;
};

struct FormCollectionItem;

// The items of a collection property, each a list of properties.
struct FormCollection {
    std::vector<FormCollectionItem> Items;
    friend bool operator==(const FormCollection& a, const FormCollection& b);
};

struct FormValue;
using FormList = std::vector<FormValue>;

// The kinds of value, in the order of FormValue's alternatives.
enum class FormKind {
    Integer,
    String,
    Ident,
    Boolean,
    List,
    WideString,
    Nil,
    Extended,
    Single,
    Double,
    Date,
    Currency,
    Set,
    Binary,
    Collection,
};

// One property value.
struct FormValue {
    std::variant<std::int64_t, std::string, FormIdent, bool, FormList, FormWideString, FormNil, FormExtended,
                 FormSingle, FormDouble, FormDate, FormCurrency, FormSet, FormBinary, FormCollection>
        Value;

    // Defined below, where a collection's items are complete: clang builds
    // the variant's constructor where it is written.
    FormValue() = default;
    FormValue(std::int64_t v);
    FormValue(int v);
    FormValue(std::string v);
    FormValue(const char* v);
    FormValue(bool v);
    FormValue(FormList v);
    template <class T>
    requires(!std::is_arithmetic_v<T>) FormValue(T v) : Value(std::move(v)) {}

    FormKind Kind() const {
        static_assert(std::variant_size_v<decltype(Value)> == std::size_t(FormKind::Collection) + 1,
                      "every alternative has its kind");
        return static_cast<FormKind>(Value.index());
    }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(Value);
    }
    template <class T>
    const T& As() const {
        return std::get<T>(Value);
    }

    bool IsInteger() const { return Is<std::int64_t>(); }
    bool IsString() const { return Is<std::string>(); }
    bool IsIdent() const { return Is<FormIdent>(); }
    bool IsBoolean() const { return Is<bool>(); }
    bool IsList() const { return Is<FormList>(); }

    std::int64_t Integer() const { return As<std::int64_t>(); }
    const std::string& String() const { return As<std::string>(); }
    const std::string& Ident() const { return As<FormIdent>().Name; }
    bool Boolean() const { return As<bool>(); }
    const FormList& List() const { return As<FormList>(); }

    // What kind of value this is, for messages: "an integer", "a list", ...
    std::string_view KindName() const { return KindName(Kind()); }
    static std::string_view KindName(FormKind kind);

    friend bool operator==(const FormValue& a, const FormValue& b) { return a.Value == b.Value; }
};

// Where a node came from: a byte offset into the binary stream it was read
// from, or a line and column (from 1) of the text it was parsed from; zero
// when unknown. It takes no part in comparisons.
struct FormPosition {
    std::size_t Offset = 0;
    std::uint32_t Line = 0, Column = 0;
};

struct FormProperty {
    std::string Name;
    FormValue Value;
    std::size_t Offset = 0;
    std::uint32_t Line = 0, Column = 0;

    // Written out rather than defaulted: value-initializing a property, as
    // a vector's emplace_back() does, would zero all of it first. Defined
    // below, where a collection's items are complete.
    FormProperty();
    FormProperty(std::string name, FormValue value, std::size_t offset = 0);

    FormPosition Position() const { return {Offset, Line, Column}; }
    friend bool operator==(const FormProperty& a, const FormProperty& b) {
        return a.Name == b.Name && a.Value == b.Value;
    }
};

struct FormCollectionItem {
    // The item's order value, when the stream gives one.
    std::optional<std::int64_t> Order;
    std::vector<FormProperty> Properties;

    friend bool operator==(const FormCollectionItem&, const FormCollectionItem&) = default;
};

inline bool operator==(const FormCollection& a, const FormCollection& b) { return a.Items == b.Items; }

inline FormProperty::FormProperty() {}
inline FormProperty::FormProperty(std::string name, FormValue value, std::size_t offset)
    : Name(std::move(name)), Value(std::move(value)), Offset(offset) {}

// Appends a property read from a stream, named `name` and found at byte
// `offset`; its value is then read into the place returned.
inline FormValue& AppendProperty(std::vector<FormProperty>& properties, std::string_view name,
                                 std::size_t offset) {
    FormProperty& property = properties.emplace_back();
    property.Name = name;
    property.Offset = offset;
    return property.Value;
}

inline FormValue::FormValue(std::int64_t v) : Value(v) {}
inline FormValue::FormValue(int v) : Value(std::int64_t{v}) {}
inline FormValue::FormValue(std::string v) : Value(std::move(v)) {}
inline FormValue::FormValue(const char* v) : Value(std::string(v)) {}
inline FormValue::FormValue(bool v) : Value(v) {}
inline FormValue::FormValue(FormList v) : Value(std::move(v)) {}

struct FormObject {
    std::string ClassName;
    std::string Name;
    std::vector<FormProperty> Properties;
    std::vector<FormObject> Children;
    std::size_t Offset = 0;
    std::uint32_t Line = 0, Column = 0;

    // As for a property, so that a new child is not zeroed first.
    FormObject() {}
    FormObject(std::string className, std::string name, std::vector<FormProperty> properties = {},
               std::vector<FormObject> children = {}, std::size_t offset = 0)
        : ClassName(std::move(className)),
          Name(std::move(name)),
          Properties(std::move(properties)),
          Children(std::move(children)),
          Offset(offset) {}

    FormPosition Position() const { return {Offset, Line, Column}; }
    friend bool operator==(const FormObject& a, const FormObject& b) {
        return a.ClassName == b.ClassName && a.Name == b.Name && a.Properties == b.Properties &&
               a.Children == b.Children;
    }
};

// A name that may stand bare in a description: a letter or underscore,
// then letters, digits and underscores; with `dotted`, several such parts
// joined by dots, as in "ChildSizing.Layout".
bool IsFormIdentifier(std::string_view name, bool dotted = false);

// The name of the resource that holds the description of a root object of
// class `className`: the class name in upper case, as in "TFORM1".
std::string FormResourceName(std::string_view className);

}  // namespace cl
