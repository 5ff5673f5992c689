#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "streaming/form_tree.h"

namespace cl {

// The binary form-stream format: the signature "TPF0", then the root
// object. An object is its class name and its name as short strings (one
// length byte, then the bytes), its properties up to a zero byte, and its
// children up to a zero byte. A property is its name as a short string and
// a value: a tag byte and the tag's data.
enum class FormTag : std::uint8_t {
    End = 0,   // ends a list
    List = 1,  // values up to End
    Int8 = 2,  // integers are signed and little-endian
    Int16 = 3,
    Int32 = 4,
    Extended = 5,  // not supported
    String = 6,    // short string: one length byte, then the bytes
    Ident = 7,     // an identifier, as a short string
    False = 8,
    True = 9,
    Binary = 10,  // not supported, nor are the tags below up to 18
    Set = 11,
    LString = 12,  // long string: a 4-byte length, then the bytes
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
    Utf8String = 20,  // as LString, the bytes being UTF-8
    UString = 21,     // not supported
    QWord = 22,       // not supported
};

// Limits that no real form comes near; a stream past them is rejected.
inline constexpr std::size_t kMaxFormDepth = 32;             // objects and lists within each other
inline constexpr std::size_t kMaxFormStreamSize = 16 << 20;  // bytes
inline constexpr std::size_t kMaxFormListSize = 1 << 16;     // values in one list

// Reads a whole stream. Raises EStreamError, saying what is wrong, at which
// byte offset, and in which object and property, for any stream that does
// not follow the format; reads nothing outside `stream`.
FormObject ReadFormStream(std::span<const std::byte> stream);

// Writes `form` with the smallest integer tag that holds each value and the
// short string tag for strings of up to 255 bytes. Raises EStreamError for a
// tree that the format cannot hold (a name longer than 255 bytes).
std::vector<std::byte> WriteFormStream(const FormObject& form);

}  // namespace cl
