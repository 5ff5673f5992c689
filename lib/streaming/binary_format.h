#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "streaming/form_tree.h"

namespace cl {

// The binary form-stream format: the signature "TPF0", then the root
// object. An object is its class name and its name as short strings (one
// length byte, then the bytes), its properties up to a zero byte, and its
// children up to a zero byte. A property is its name as a short string and
// a value: a tag byte and the tag's data.
inline constexpr char FormStreamSignature[4] = {'T', 'P', 'F', '0'};

enum class FormTag : std::uint8_t {
    End = 0,   // ends a list, a collection's items or an item's properties
    List = 1,  // values up to End
    Int8 = 2,  // integers are signed and little-endian
    Int16 = 3,
    Int32 = 4,
    Extended = 5,  // the 10-byte x87 float
    String = 6,    // short string: one length byte, then the bytes
    Ident = 7,     // an identifier, as a short string
    False = 8,
    True = 9,
    Binary = 10,   // a 4-byte length, then the bytes
    Set = 11,      // member names as short strings, up to an empty one
    LString = 12,  // long string: a 4-byte length, then the bytes
    Nil = 13,
    Collection = 14,  // items up to End: an optional integer order value,
                      // then List and the item's properties up to End
    Single = 15,      // IEEE floats, little-endian
    Currency = 16,    // a 64-bit integer of ten-thousandths
    Date = 17,        // a double: days since 1899-12-30
    WString = 18,     // a 4-byte length in UTF-16 units, then the units
    Int64 = 19,
    Utf8String = 20,  // as LString, the bytes being UTF-8
    UString = 21,     // not supported
    QWord = 22,       // not supported
    Double = 23,
};

// Limits that no real form comes near; a stream past them is rejected.
inline constexpr std::size_t MaxFormDepth = 32;             // objects and lists within each other
inline constexpr std::size_t MaxFormStreamSize = 16 << 20;  // bytes
inline constexpr std::size_t MaxFormListSize = 1 << 16;     // values in one list

// What a description holds, told in order as it is read, so that a reader
// can act on it without a tree being built first. Names are valid during
// the call only.
class FormReceiver {
public:
    // An object begins; its properties and then its children follow, up to
    // its EndObject.
    virtual void BeginObject(std::string_view className, std::string_view name, FormPosition at) = 0;
    // A property begins: its value is read into the value returned, which
    // stays in place until EndProperty.
    virtual FormValue& BeginProperty(std::string_view name, FormPosition at) = 0;
    virtual void EndProperty() = 0;
    virtual void EndObject() = 0;

protected:
    ~FormReceiver() = default;
};

// Reads a whole stream. Raises EStreamError, saying what is wrong, at which
// byte offset, and in which object and property, for any stream that does
// not follow the format; reads nothing outside `stream`. Every string must
// be well-formed UTF-8 (UTF-16 for wide strings), every float finite.
FormObject ReadFormStream(std::span<const std::byte> stream);

// Reads a whole stream into `receiver`, with the same checks. Once the
// stream is found damaged, `receiver` hears nothing more: what it was told
// up to there stands, and EStreamError is raised. What `receiver` raises
// ends the reading.
void ReadFormStream(std::span<const std::byte> stream, FormReceiver& receiver);

// Writes `form` in the canonical encoding described in form_tree.h. Raises
// EStreamError for a tree that the format cannot hold (a name longer than
// 255 bytes, text that is not UTF-8, an order value beyond 32 bits).
std::vector<std::byte> WriteFormStream(const FormObject& form);

}  // namespace cl
