// The writer of the binary form stream, apart from the reader: a program that
// only reads its forms links no writer.
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "core/exceptions.h"
#include "streaming/binary_format.h"
#include "streaming/utf8.h"

namespace cl {

namespace {

// Appends the whole encoding to one growing buffer, recursing through Object, Properties and
// Value. Each value is a tag followed by its data, and nothing written is revisited, so lengths
// and checks come before the bytes they cover.
class StreamWriter {
public:
    std::vector<std::byte> Write(const FormObject& root) {
        out_.reserve(1024);
        for (char c : FormStreamSignature)
            Byte(std::uint8_t(c));
        Object(root);
        return std::move(out_);
    }

private:
    void Byte(std::uint8_t b) { out_.push_back(std::byte{b}); }

    // Writes the low `size` bytes of `value`, least significant first: 300 in two bytes is 0x2C,
    // 0x01. Signed callers cast first, and dropping the high bytes keeps the two's complement
    // form, so -2 in one byte is 0xFE.
    void Unsigned(std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            Byte(std::uint8_t(value >> (8 * i)));
    }

    // `text` must not view out_ itself, since the insertion may move the buffer.
    void Bytes(std::string_view text) {
        const auto* begin = reinterpret_cast<const std::byte*>(text.data());
        out_.insert(out_.end(), begin, begin + text.size());
    }

    static std::string Shortened(std::string_view text) {
        return text.size() > 32 ? std::string(text.substr(0, 32)) + "..." : std::string(text);
    }

    // The length has to fit its single byte: unchecked, 256 would be written as 0 and read as an
    // empty string. `what` only names the text in the error.
    void ShortString(std::string_view text, std::string_view what) {
        if (text.size() > 255)
            throw EStreamError(std::string(what) + " \"" + Shortened(text) + "\" is longer than 255 bytes");
        Byte(std::uint8_t(text.size()));
        Bytes(text);
    }

    // `length` is in the caller's unit, bytes for most data and UTF-16 units for wide strings.
    void LongLength(std::size_t length, std::string_view what) {
        if (length > std::numeric_limits<std::uint32_t>::max())
            throw EStreamError(std::string(what) + " of " + std::to_string(length) + " units is too long");
        Unsigned(length, 4);
    }

    void Tag(FormTag tag) { Byte(std::uint8_t(tag)); }

    // Takes the narrowest tag that holds the value: 127 goes out as Int8, 128 as Int16, 40000 as
    // Int32. Collection order values pass `allow64` as false and raise an error instead of using
    // Int64.
    void Integer(std::int64_t v, bool allow64 = true) {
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
        else if (allow64)
            Tag(FormTag::Int64), Unsigned(std::uint64_t(v), 8);
        else
            throw EStreamError("the order value " + std::to_string(v) + " is beyond 32 bits");
    }

    static void CheckText(std::string_view text) {
        if (detail::FindInvalidUtf8(text) != std::string_view::npos)
            throw EStreamError("the string \"" + Shortened(text) + "\" is not valid UTF-8");
    }

    // The content picks the tag: ASCII text uses String up to 255 bytes and LString beyond, while
    // other text uses Utf8String whatever its length. ASCII is already valid UTF-8, so only the
    // last case is checked.
    void String(const std::string& s) {
        if (detail::IsAscii(s)) {
            if (s.size() <= 255) {
                Tag(FormTag::String);
                ShortString(s, "a string");
            } else {
                Tag(FormTag::LString);
                LongLength(s.size(), "a string");
                Bytes(s);
            }
            return;
        }
        CheckText(s);
        Tag(FormTag::Utf8String);
        LongLength(s.size(), "a string");
        Bytes(s);
    }

    // ASCII text is written as an ordinary string, so its wide kind is not kept in the stream.
    // Other text is checked before it is decoded.
    void WideString(const std::string& s) {
        if (detail::IsAscii(s)) return String(s);
        CheckText(s);
        std::vector<char16_t> units;
        // UTF-8 never takes fewer bytes than UTF-16 takes units, so this reservation is enough.
        units.reserve(s.size());
        for (std::size_t pos = 0; pos < s.size();) {
            char32_t code = detail::DecodeUtf8(s, pos);
            // Codes beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
            // upper bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00. The length
            // written below counts both units.
            if (code >= 0x10000) {
                units.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
                units.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
            } else {
                units.push_back(char16_t(code));
            }
        }
        Tag(FormTag::WString);
        LongLength(units.size(), "a wide string");
        for (char16_t unit : units)
            Unsigned(unit, 2);
    }

    // `U` is the unsigned integer of the same size as `F`, which bit_cast requires. Infinities and
    // NaN are refused before the tag is written.
    template <class U, class F>
    void Float(FormTag tag, F value) {
        if (!std::isfinite(value)) throw EStreamError("a float value is not a finite number");
        Tag(tag);
        Unsigned(std::bit_cast<U>(value), sizeof(U));
    }

    void Properties(const std::vector<FormProperty>& properties) {
        for (const FormProperty& property : properties) {
            ShortString(property.Name, "the property name");
            Value(property.Value);
        }
        // This zero stands where the next property name's length would be, which is how a reader
        // sees the end.
        Byte(0);
    }

    // Booleans and nil are complete with their tag; the other kinds add data. Lists come back here
    // for each item, and collections through Properties.
    void Value(const FormValue& value) {
        const auto& v = value.Value;
        switch (value.Kind()) {
            case FormKind::Integer:
                return Integer(std::get<std::int64_t>(v));
            case FormKind::String:
                return String(std::get<std::string>(v));
            case FormKind::WideString:
                return WideString(std::get<FormWideString>(v).Text);
            case FormKind::Ident:
                Tag(FormTag::Ident);
                return ShortString(std::get<FormIdent>(v).Name, "the identifier");
            case FormKind::Boolean:
                return Tag(std::get<bool>(v) ? FormTag::True : FormTag::False);
            case FormKind::Nil:
                return Tag(FormTag::Nil);
            case FormKind::List:
                Tag(FormTag::List);
                for (const FormValue& item : std::get<FormList>(v))
                    Value(item);
                return Tag(FormTag::End);
            // The stored bytes go out in the order they are held, without conversion through a
            // native float type.
            case FormKind::Extended: {
                const auto& bits = std::get<FormExtended>(v).Bits;
                Tag(FormTag::Extended);
                return Bytes(std::string_view(reinterpret_cast<const char*>(bits.data()), bits.size()));
            }
            case FormKind::Single:
                return Float<std::uint32_t>(FormTag::Single, std::get<FormSingle>(v).Value);
            case FormKind::Double:
                return Float<std::uint64_t>(FormTag::Double, std::get<FormDouble>(v).Value);
            case FormKind::Date:
                return Float<std::uint64_t>(FormTag::Date, std::get<FormDate>(v).Value);
            // Always eight bytes, never narrowed as integers are: 1.5 is held as 15000.
            case FormKind::Currency:
                Tag(FormTag::Currency);
                return Unsigned(std::uint64_t(std::get<FormCurrency>(v).TenThousandths), 8);
            case FormKind::Set:
                Tag(FormTag::Set);
                for (const std::string& name : std::get<FormSet>(v).Names) {
                    // An empty name would be written as a lone zero byte, the mark that ends the
                    // set, and the names after it would be read as something else.
                    if (name.empty()) throw EStreamError("a set member has no name");
                    ShortString(name, "the set member");
                }
                return Byte(0);
            case FormKind::Binary: {
                const auto& bytes = std::get<FormBinary>(v).Bytes;
                Tag(FormTag::Binary);
                LongLength(bytes.size(), "binary data");
                return Bytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            }
            case FormKind::Collection:
                Tag(FormTag::Collection);
                for (const FormCollectionItem& item : std::get<FormCollection>(v).Items) {
                    // The List tag follows even when there is no order value, so an item with
                    // order 5 and no properties is the bytes 2, 5, 1, 0.
                    if (item.Order) Integer(*item.Order, false);
                    Tag(FormTag::List);
                    Properties(item.Properties);
                }
                return Byte(0);
        }
    }

    // The final zero stands where a further child's class name length would be. An unnamed object
    // of class "TA" without properties or children is 2, 'T', 'A', 0, 0, 0: empty name, end of
    // properties, end of children.
    void Object(const FormObject& object) {
        ShortString(object.ClassName, "the class name");
        ShortString(object.Name, "the object name");
        Properties(object.Properties);
        for (const FormObject& child : object.Children)
            Object(child);
        Byte(0);
    }

    std::vector<std::byte> out_;
};

}  // namespace

// A fresh writer serves each call, because Write moves its buffer out; when an error is raised,
// the partial bytes go with it.
std::vector<std::byte> WriteFormStream(const FormObject& form) { return StreamWriter().Write(form); }

}  // namespace cl
