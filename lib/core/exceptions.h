#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cl {

// Records the calling thread's stack, innermost frame first. Installed by
// the runtime, so that the object model needs no line tables of its own.
using StackCapture = std::vector<std::uintptr_t> (*)();

// Sets how errors record the stack; with none set (the default) raising an
// error records nothing and stays cheap.
void SetStackCapture(StackCapture capture) noexcept;

// Where in a stored description an error lies, as far as it is known: the
// message says it for a person, this for a caller or a tool.
struct ErrorPlace {
    std::string File = {};      // the text's file name, if it came from text
    std::string Path = {};      // the object, as "Form1.Radiogroup1"
    std::string Property = {};  // as "ChildSizing.Layout"
    // From 1 where a text's place is known; else 0, and Offset is the
    // byte offset in the stream.
    std::uint32_t Line = 0, Column = 0;
    std::size_t Offset = 0;

    friend bool operator==(const ErrorPlace&, const ErrorPlace&) = default;
};

// Base of every error the library raises. The call stack is recorded where
// the error is raised, because inside a handler those frames are gone.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    // An error in a description, and where it lies.
    Exception(std::string message, ErrorPlace place);

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    const std::vector<std::uintptr_t>& StackFrames() const noexcept { return frames_; }
    // Only for an error in a description.
    const std::optional<ErrorPlace>& Place() const noexcept { return place_; }

private:
    std::string message_;
    std::vector<std::uintptr_t> frames_;
    std::optional<ErrorPlace> place_;
};

// Defines an exception class that adds nothing but its type to its base.
template <class Tag, class Base = Exception>
class ExceptionKind : public Base {
public:
    using Base::Base;
};

struct EResNotFoundTag;
struct EClassNotFoundTag;
struct EInvalidCastTag;
struct EComponentErrorTag;
struct EStreamErrorTag;
struct EReadErrorTag;
struct EPropertyErrorTag;
struct EInvalidOperationTag;

using EResNotFound = ExceptionKind<EResNotFoundTag>;
using EClassNotFound = ExceptionKind<EClassNotFoundTag>;
using EInvalidCast = ExceptionKind<EInvalidCastTag>;
using EComponentError = ExceptionKind<EComponentErrorTag>;
using EInvalidOperation = ExceptionKind<EInvalidOperationTag>;
// A stream whose bytes do not follow the format.
using EStreamError = ExceptionKind<EStreamErrorTag>;
// A well-formed stream that does not fit the classes it names.
using EReadError = ExceptionKind<EReadErrorTag, EStreamError>;
using EPropertyError = ExceptionKind<EPropertyErrorTag, EReadError>;

// A component's verdict on one of its properties' values that it can give
// only once loaded, as when a value depends on another property read
// later. Naming the property lets a reader point at where it was set.
class EInvalidPropertyValue : public EInvalidOperation {
public:
    EInvalidPropertyValue(std::string propertyName, std::string message)
        : EInvalidOperation(std::move(message)), propertyName_(std::move(propertyName)) {}

    const std::string& PropertyName() const noexcept { return propertyName_; }

private:
    std::string propertyName_;
};

// A failure of the system under a widget set, as a window it cannot
// create. The message carries the system's own text; its error code (a
// DWORD on Windows, 0 where the system gives none) stays for telling
// failures apart.
class EWidgetSetError : public Exception {
public:
    explicit EWidgetSetError(std::string message, std::uint32_t errorCode = 0)
        : Exception(std::move(message)), errorCode_(errorCode) {}

    std::uint32_t ErrorCode() const noexcept { return errorCode_; }

private:
    std::uint32_t errorCode_;
};

}  // namespace cl
