#include "streaming/binary_format.h"

#include <cstring>
#include <limits>
#include <string>

#include "core/exceptions.h"
#include "streaming/form_error.h"

namespace cl {

namespace detail {

std::string FormLocation(std::string_view objectPath, std::string_view property, std::size_t offset) {
    std::string where = " (";
    if (!objectPath.empty()) where += "in " + std::string(objectPath) + ", ";
    if (!property.empty()) where += "property " + std::string(property) + ", ";
    where += "at byte offset " + std::to_string(offset) + ")";
    return where;
}

}  // namespace detail

namespace {

constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

std::string_view TagName(std::uint8_t tag) {
    switch (static_cast<FormTag>(tag)) {
        case FormTag::End:
            return "end of list";
        case FormTag::List:
            return "list";
        case FormTag::Int8:
            return "int8";
        case FormTag::Int16:
            return "int16";
        case FormTag::Int32:
            return "int32";
        case FormTag::Extended:
            return "extended";
        case FormTag::String:
            return "string";
        case FormTag::Ident:
            return "identifier";
        case FormTag::False:
            return "false";
        case FormTag::True:
            return "true";
        case FormTag::Binary:
            return "binary";
        case FormTag::Set:
            return "set";
        case FormTag::LString:
            return "long string";
        case FormTag::Nil:
            return "nil";
        case FormTag::Collection:
            return "collection";
        case FormTag::Single:
            return "single";
        case FormTag::Currency:
            return "currency";
        case FormTag::Date:
            return "date";
        case FormTag::WString:
            return "wide string";
        case FormTag::Int64:
            return "int64";
        case FormTag::Utf8String:
            return "UTF-8 string";
        case FormTag::UString:
            return "unicode string";
        case FormTag::QWord:
            return "qword";
    }
    return {};
}

class StreamParser {
public:
    explicit StreamParser(std::span<const std::byte> data) : data_(data) {}

    FormObject Parse() {
        if (data_.size() > kMaxFormStreamSize)
            Fail("stream of " + std::to_string(data_.size()) + " bytes is larger than the limit of " +
                     std::to_string(kMaxFormStreamSize),
                 0);
        Need(sizeof kSignature, "the signature");
        if (std::memcmp(data_.data(), kSignature, sizeof kSignature) != 0)
            Fail("bad signature, expected TPF0", 0);
        pos_ = sizeof kSignature;
        FormObject root = Object(1);
        if (pos_ != data_.size())
            Fail(std::to_string(data_.size() - pos_) + " bytes of unexpected data after the root object",
                 pos_);
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what, std::size_t offset) const {
        throw EStreamError(what + detail::FormLocation(Path(), property_, offset));
    }

    std::string Path() const {
        std::string path;
        for (const std::string& name : path_)
            path += (path.empty() ? "" : ".") + name;
        return path;
    }

    void Need(std::size_t count, std::string_view what) const {
        if (count > data_.size() - pos_)
            Fail("truncated stream: " + std::string(what) + " needs " + std::to_string(count) + " bytes, " +
                     std::to_string(data_.size() - pos_) + " remain",
                 pos_);
    }

    std::uint8_t Peek(std::string_view what) const {
        Need(1, what);
        return std::to_integer<std::uint8_t>(data_[pos_]);
    }

    std::uint8_t Byte(std::string_view what) {
        std::uint8_t b = Peek(what);
        ++pos_;
        return b;
    }

    std::uint64_t Unsigned(std::size_t size, std::string_view what) {
        Need(size, what);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint64_t(std::to_integer<std::uint8_t>(data_[pos_ + i])) << (8 * i);
        pos_ += size;
        return value;
    }

    std::int64_t Signed(std::size_t size, std::string_view what) {
        std::uint64_t value = Unsigned(size, what);
        if (size < 8 && (value >> (8 * size - 1)) & 1) value |= ~std::uint64_t(0) << (8 * size);
        return static_cast<std::int64_t>(value);
    }

    std::string Bytes(std::size_t count, std::string_view what) {
        Need(count, what);
        std::string text(reinterpret_cast<const char*>(data_.data() + pos_), count);
        pos_ += count;
        return text;
    }

    std::string ShortString(std::string_view what) {
        std::size_t start = pos_;
        std::size_t length = Byte(what);
        if (length > data_.size() - pos_)
            Fail("length " + std::to_string(length) + " of " + std::string(what) +
                     " runs past the end of the stream",
                 start);
        return Bytes(length, what);
    }

    std::string LongString(std::string_view what) {
        std::size_t start = pos_;
        std::uint64_t length = Unsigned(4, what);
        if (length > data_.size() - pos_)
            Fail("length " + std::to_string(length) + " of " + std::string(what) +
                     " runs past the end of the stream",
                 start);
        return Bytes(static_cast<std::size_t>(length), what);
    }

    FormValue Value(std::size_t depth) {
        std::size_t offset = pos_;
        std::uint8_t tag = Byte("a value tag");
        switch (static_cast<FormTag>(tag)) {
            case FormTag::List: {
                if (depth >= kMaxFormDepth)
                    Fail("nesting deeper than " + std::to_string(kMaxFormDepth) + " levels", offset);
                FormList list;
                while (Peek("a list value") != 0) {
                    if (list.size() >= kMaxFormListSize)
                        Fail("list of more than " + std::to_string(kMaxFormListSize) + " values", pos_);
                    list.push_back(Value(depth + 1));
                }
                ++pos_;
                return list;
            }
            case FormTag::Int8:
                return Signed(1, "an int8 value");
            case FormTag::Int16:
                return Signed(2, "an int16 value");
            case FormTag::Int32:
                return Signed(4, "an int32 value");
            case FormTag::Int64:
                return Signed(8, "an int64 value");
            case FormTag::String:
                return ShortString("a string value");
            case FormTag::LString:
                return LongString("a long string value");
            case FormTag::Utf8String:
                return LongString("a UTF-8 string value");
            case FormTag::Ident: {
                std::string name = ShortString("an identifier value");
                if (!IsFormIdentifier(name)) Fail("invalid identifier value \"" + name + "\"", offset);
                return FormIdent{std::move(name)};
            }
            case FormTag::False:
                return false;
            case FormTag::True:
                return true;
            case FormTag::End:
                Fail("a value is missing: tag 0 (end of list) outside a list", offset);
            default:
                break;
        }
        std::string_view name = TagName(tag);
        if (name.empty()) Fail("unknown value tag " + std::to_string(tag), offset);
        Fail("unsupported value tag " + std::to_string(tag) + " (" + std::string(name) + ")", offset);
    }

    FormObject Object(std::size_t depth) {
        FormObject object;
        object.Offset = pos_;
        if (depth > kMaxFormDepth)
            Fail("nesting deeper than " + std::to_string(kMaxFormDepth) + " levels", pos_);
        if (std::uint8_t flags = Peek("a class name"); (flags & 0xF0) == 0xF0)
            Fail("object flags " + std::to_string(flags & 0x0F) +
                     " (inherited, child position or inline objects) are not supported",
                 pos_);
        object.ClassName = ShortString("a class name");
        if (!IsFormIdentifier(object.ClassName))
            Fail("invalid class name \"" + object.ClassName + "\"", object.Offset);
        std::size_t nameOffset = pos_;
        object.Name = ShortString("an object name");
        if (!object.Name.empty() && !IsFormIdentifier(object.Name))
            Fail("invalid object name \"" + object.Name + "\"", nameOffset);
        path_.push_back(object.Name.empty() ? "<" + object.ClassName + ">" : object.Name);

        while (Peek("a property name or the end of the properties") != 0) {
            FormProperty property;
            property.Offset = pos_;
            property.Name = ShortString("a property name");
            if (!IsFormIdentifier(property.Name, true))
                Fail("invalid property name \"" + property.Name + "\"", property.Offset);
            property_ = property.Name;
            property.Value = Value(depth);
            property_.clear();
            object.Properties.push_back(std::move(property));
        }
        ++pos_;
        while (Peek("a child object or the end of the children") != 0)
            object.Children.push_back(Object(depth + 1));
        ++pos_;
        path_.pop_back();
        return object;
    }

    std::span<const std::byte> data_;
    std::size_t pos_ = 0;
    std::vector<std::string> path_;
    std::string property_;
};

class StreamWriter {
public:
    std::vector<std::byte> Write(const FormObject& root) {
        for (char c : kSignature)
            Byte(std::uint8_t(c));
        Object(root);
        return std::move(out_);
    }

private:
    void Byte(std::uint8_t b) { out_.push_back(std::byte{b}); }

    void Unsigned(std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            Byte(std::uint8_t(value >> (8 * i)));
    }

    void Bytes(std::string_view text) {
        for (char c : text)
            Byte(std::uint8_t(c));
    }

    void ShortString(std::string_view text, std::string_view what) {
        if (text.size() > 255)
            throw EStreamError(std::string(what) + " \"" + std::string(text.substr(0, 32)) +
                               "...\" is longer than 255 bytes");
        Byte(std::uint8_t(text.size()));
        Bytes(text);
    }

    void Tag(FormTag tag) { Byte(std::uint8_t(tag)); }

    void Value(const FormValue& value) {
        if (value.IsInteger()) {
            std::int64_t v = value.Integer();
            auto fits = [v](auto type) {
                using T = decltype(type);
                return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
            };
            if (fits(std::int8_t{}))
                Tag(FormTag::Int8), Unsigned(std::uint64_t(v), 1);
            else if (fits(std::int16_t{}))
                Tag(FormTag::Int16), Unsigned(std::uint64_t(v), 2);
            else if (fits(std::int32_t{}))
                Tag(FormTag::Int32), Unsigned(std::uint64_t(v), 4);
            else
                Tag(FormTag::Int64), Unsigned(std::uint64_t(v), 8);
        } else if (value.IsString()) {
            const std::string& s = value.String();
            if (s.size() <= 255) {
                Tag(FormTag::String);
                ShortString(s, "a string");
            } else {
                if (s.size() > std::numeric_limits<std::uint32_t>::max())
                    throw EStreamError("a string of " + std::to_string(s.size()) + " bytes is too long");
                Tag(FormTag::LString);
                Unsigned(s.size(), 4);
                Bytes(s);
            }
        } else if (value.IsIdent()) {
            Tag(FormTag::Ident);
            ShortString(value.Ident(), "the identifier");
        } else if (value.IsBoolean()) {
            Tag(value.Boolean() ? FormTag::True : FormTag::False);
        } else {
            Tag(FormTag::List);
            for (const FormValue& item : value.List())
                Value(item);
            Tag(FormTag::End);
        }
    }

    void Object(const FormObject& object) {
        ShortString(object.ClassName, "the class name");
        ShortString(object.Name, "the object name");
        for (const FormProperty& property : object.Properties) {
            ShortString(property.Name, "the property name");
            Value(property.Value);
        }
        Byte(0);
        for (const FormObject& child : object.Children)
            Object(child);
        Byte(0);
    }

    std::vector<std::byte> out_;
};

}  // namespace

FormObject ReadFormStream(std::span<const std::byte> stream) { return StreamParser(stream).Parse(); }

std::vector<std::byte> WriteFormStream(const FormObject& form) { return StreamWriter().Write(form); }

}  // namespace cl
