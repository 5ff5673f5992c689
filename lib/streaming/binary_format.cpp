/*
 * Decodes a binary form stream: a signature, then one root object whose properties and child
 * objects are nested inside it. A single cursor moves forward over the bytes while Object,
 * Properties and Value call each other, following the nesting of the data. Objects and property
 * places are announced to the receiver as they are met, and values are built directly in the place
 * the receiver hands out. The first error is kept and the cursor jumps to the end of the stream,
 * so the nested calls unwind by ordinary returns before Parse throws it. The receiver may have
 * been given part of a form by then.
 */
#include "streaming/binary_format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "core/exceptions.h"
#include "streaming/form_error.h"
#include "streaming/utf8.h"

namespace cl {

namespace {

// An empty result means that the tag is not known at all. Value relies on this to tell an unknown
// tag from one that has a name but no reader, and Collection to leave out the brackets after the
// number.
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
        case FormTag::Double:
            return "double";
    }
    return {};
}

// Reads a stream and tells a receiver what it holds. The names for
// messages are worked out only when an error is raised: until then the
// objects and the property being read are only views into the stream.
class StreamParser {
public:
    // Nothing is copied here: the bytes and the receiver must both outlive the parser.
    StreamParser(std::span<const std::byte> data, FormReceiver& receiver)
        : data_(reinterpret_cast<const unsigned char*>(data.data())),
          size_(data.size()),
          receiver_(receiver) {}

    // Reading stops at the first error: it is recorded, every read after it
    // finds nothing, so that each loop ends, and only here is it raised.
    // One throw through two frames keeps rejecting a stream cheap.
    void Parse() {
        // The size is tested before any byte is read. Need stops the condition for a stream
        // shorter than the signature, so memcmp does not read past its end.
        if (size_ > MaxFormStreamSize)
            Fail(0, "stream of ", size_, " bytes is larger than the limit of ", MaxFormStreamSize);
        else if (Need(sizeof FormStreamSignature, "the signature") &&
                 std::memcmp(data_, FormStreamSignature, sizeof FormStreamSignature) != 0)
            Fail(0, "bad signature, expected TPF0");
        // Thrown before Object runs, so a stream with a wrong signature or size causes no call to
        // the receiver.
        if (failed_) throw *error_;
        pos_ = sizeof FormStreamSignature;
        Object(1);
        // Trailing bytes count as damage. After a failure the cursor position means nothing, hence
        // the test of failed_ first.
        if (!failed_ && pos_ != size_)
            Fail(pos_, size_ - pos_, " bytes of unexpected data after the root object");
        // After an error the receiver has had no end call for the objects and the property that
        // were open, so it must cope with being left half way.
        if (failed_) throw *error_;
    }

private:
    // Records the first error, at `offset`, its message made of `parts`
    // (text and numbers), and ends the reading.
    template <class... Parts>
    [[gnu::noinline, gnu::cold]] void Fail(std::size_t offset, const Parts&... parts) {
        // Once reading has failed, further failures are only consequences of the first, so they
        // must not replace its message or position.
        if (failed_) return;
        std::string what;
        (Append(what, parts), ...);
        Record(what, offset);
    }

    // Integers become decimal digits, and that includes std::uint8_t: a tag or byte of 200 is
    // written as 200, not as a character. The buffer of 24 holds the longest 64-bit number, 20
    // characters.
    template <class T>
    static void Append(std::string& out, const T& part) {
        if constexpr (std::is_integral_v<T>) {
            char digits[24];
            out.append(digits, std::to_chars(digits, digits + sizeof digits, part).ptr);
        } else {
            out.append(std::string_view(part));
        }
    }

    [[gnu::noinline, gnu::cold]] void Record(std::string_view what, std::size_t offset) {
        // A deep path keeps its first and last few objects; the middle would
        // only repeat the same nameless objects.
        constexpr std::size_t shownAtEachEnd = 3;
        std::string path;
        const auto objects = std::span(objects_).first(depth_);
        // With 10 objects open, 0 to 2 are written, then ".(4 more)" at i = 3. There i becomes 6,
        // the loop's increment makes it 7, and 7 to 9 follow. The shortening starts at 8 objects,
        // so the note never stands for a single one.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (objects.size() > 2 * shownAtEachEnd + 1 && i == shownAtEachEnd) {
                path.append(".(")
                    .append(std::to_string(objects.size() - 2 * shownAtEachEnd))
                    .append(" more)");
                i = objects.size() - shownAtEachEnd - 1;
                continue;
            }
            detail::AppendToObjectPath(path, {objects[i].ClassName, objects[i].ClassNameSize},
                                       {objects[i].Name, objects[i].NameSize});
        }
        error_ = detail::FormError<EStreamError>(what,
                                                 {.Path = path, .Property = property_, .Position = {offset}});
        failed_ = true;
        // Leaves nothing to read, so each later Need fails and the loops run out. The closing
        // ++pos_ of those loops can then carry the cursor beyond size_, which is why Remaining
        // compares before it subtracts.
        pos_ = size_;
    }

    // What is left to read; nothing once an error is recorded.
    std::size_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }

    // Has to succeed before bytes are touched directly. When it returns false an error is already
    // recorded, so callers just return an empty result.
    bool Need(std::size_t count, std::string_view what) {
        if (count > Remaining()) [[unlikely]] {
            Truncated(count, what);
            return false;
        }
        return true;
    }

    // Gives, for example, "truncated stream: an int32 value needs 4 bytes, 2 remain". Kept out of
    // line so that Need stays small where it is inlined.
    [[gnu::noinline, gnu::cold]] void Truncated(std::size_t count, std::string_view what) {
        const std::size_t left = Remaining();
        Fail(pos_, "truncated stream: ", what, " needs ", count, count == 1 ? " byte, " : " bytes, ", left,
             left == 1 ? " remains" : " remain");
    }

    // Returns 0 on failure, the same value as the end marker. The loops that run while Peek is not
    // 0 therefore stop on a damaged stream without a test of their own.
    std::uint8_t Peek(std::string_view what) {
        if (!Need(1, what)) return 0;
        return data_[pos_];
    }

    // Like Peek it gives 0 on failure, but it consumes the byte. Value must tell that 0 from one
    // really in the stream.
    std::uint8_t Byte(std::string_view what) {
        if (!Need(1, what)) return 0;
        return data_[pos_++];
    }

    // Little-endian, whatever the machine's own order: the bytes 34 12 give 0x1234. If fewer than
    // `size` bytes are left, none is consumed and the result is 0. `size` may be at most 8.
    std::uint64_t Unsigned(std::size_t size, std::string_view what) {
        if (!Need(size, what)) return 0;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint64_t(data_[pos_ + i]) << (8 * i);
        pos_ += size;
        return value;
    }

    std::int64_t Signed(std::size_t size, std::string_view what) {
        std::uint64_t value = Unsigned(size, what);
        // Copies the sign bit into the unused upper bytes: a one-byte 0xFE has bit 7 set, so all
        // bits from 8 up are set and the result is -2. Eight bytes need no extension, and shifting
        // by 64 would be undefined.
        if (size < 8 && (value >> (8 * size - 1)) & 1) value |= ~std::uint64_t(0) << (8 * size);
        return static_cast<std::int64_t>(value);
    }

    // Does not check the bounds: the caller must have made sure that `count` bytes remain. The
    // result points into the stream.
    std::string_view View(std::size_t count) {
        std::string_view text(reinterpret_cast<const char*>(data_ + pos_), count);
        pos_ += count;
        return text;
    }

    // A length of `unit`-byte units, then the units; `lengthSize` is 1 or 4.
    std::string_view Counted(std::size_t lengthSize, std::size_t unit, std::string_view what) {
        // Kept so that a bad length is reported where the length stands, not after it.
        std::size_t start = pos_;
        std::uint64_t length = Unsigned(lengthSize, what);
        // Divides what remains instead of multiplying the length, which could overflow. With 9
        // bytes left and units of 2, up to 4 units are accepted. After a failed read the length is
        // 0, which passes and yields an empty view.
        if (length > Remaining() / unit) [[unlikely]] {
            Fail(start, "length ", length, " of ", what, " runs past the end of the stream");
            return {};
        }
        return View(static_cast<std::size_t>(length) * unit);
    }

    // The common case of a one-byte length, with a single bounds check. The length byte itself
    // still counts in Remaining, hence >=: a length of 5 needs 6 bytes remaining. The cursor has
    // not moved when Counted takes over, so it reads the length again. No result is longer than
    // 255 bytes, which ObjectNames depends on.
    std::string_view ShortString(std::string_view what) {
        if (!Need(1, what)) return {};
        std::size_t length = data_[pos_];
        if (length >= Remaining()) [[unlikely]]
            return Counted(1, 1, what);  // to fail with the same message
        ++pos_;
        return View(length);
    }

    // Text must be UTF-8: what is not is rejected here rather than shown
    // garbled, or passed to the native side, later.
    std::string Text(std::string_view bytes, std::size_t start, std::string_view what) {
        // ASCII is valid UTF-8 already, so the full check is run only for other text. `start` is
        // the position for the error, while `bad` counts from the beginning of the text.
        if (!detail::IsAscii(bytes)) {
            std::size_t bad = detail::FindInvalidUtf8(bytes);
            if (bad != std::string_view::npos)
                Fail(start, what, " is not valid UTF-8 (byte ", std::uint8_t(bytes[bad]), " at offset ", bad,
                     " of the text)");
        }
        return std::string(bytes);
    }

    // `what` is "a class name", "a property name": the message says "invalid class name".
    std::string_view Name(std::string_view what, bool dotted = false) {
        // A name that could not be read comes back empty and may be refused once more below, which
        // has no effect because the first error stands.
        std::size_t start = pos_;
        std::string_view name = ShortString(what);
        if (!IsFormIdentifier(name, dotted)) [[unlikely]]
            Fail(start, "invalid ", what.substr(2), " \"", name, "\"");
        return name;
    }

    // Converts UTF-16, low byte first, to UTF-8. `start` is where the value's tag stands, and
    // errors in the text are reported there. The result is a FormValue because the kind of string
    // depends on the content.
    FormValue WideString(std::size_t start) {
        std::string_view units = Counted(4, 2, "a wide string value");
        std::string text;
        text.reserve(units.size() / 2);
        auto unit = [&](std::size_t i) {
            return char32_t(std::uint8_t(units[2 * i])) | char32_t(std::uint8_t(units[2 * i + 1])) << 8;
        };
        std::size_t count = units.size() / 2;
        for (std::size_t i = 0; i < count; ++i) {
            char32_t code = unit(i);
            if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 &&
                unit(i + 1) <= 0xDFFF) {
                // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
                // = 0x1F600. The extra increment skips the low half, which would otherwise be
                // taken for an unpaired one.
                code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
                ++i;
            } else if (code >= 0xD800 && code <= 0xDFFF) {
                Fail(start, "a wide string value is not valid UTF-16 (unpaired surrogate ",
                     std::uint32_t(code), " at unit ", i, ")");
            }
            detail::AppendUtf8(text, code);
        }
        // Wide text within ASCII is the plain string the writer makes of it.
        if (detail::IsAscii(text)) return text;
        return FormWideString{std::move(text)};
    }

    // U is the unsigned integer of the same size as F; bit_cast does not compile otherwise.
    // Infinities and NaNs are refused. A failed read gives 0, which is finite.
    template <class F, class U>
    F Float(std::string_view what, std::size_t offset) {
        F value = std::bit_cast<F>(static_cast<U>(Unsigned(sizeof(F), what)));
        if (!std::isfinite(value)) Fail(offset, what, " is not a finite number");
        return value;
    }

    // Keeps the ten bytes of the 80-bit format as they are, so no precision is lost by converting
    // them; only the encoding is checked.
    FormExtended Extended(std::size_t offset) {
        FormExtended value;
        if (!Need(10, "an extended value")) return value;
        std::memcpy(value.Bits.data(), data_ + pos_, 10);
        pos_ += 10;
        // The last two bytes hold the sign and a 15-bit exponent, and the mask removes the sign.
        // The top bit of byte 7 is the explicit integer bit. For 1.0 the exponent is 0x3FFF and
        // the bit is set; for zero both are 0. Both pass the checks below.
        int exponent = (value.Bits[8] | (value.Bits[9] << 8)) & 0x7FFF;
        bool integerBit = (value.Bits[7] & 0x80) != 0;
        if (exponent == 0x7FFF) Fail(offset, "an extended value is not a finite number");
        // The integer bit is set exactly for the normal numbers; other
        // patterns are ones no arithmetic produces.
        if (integerBit != (exponent != 0))
            Fail(offset, "an extended value has an invalid encoding (",
                 integerBit ? "pseudo-denormal" : "unnormal", ")");
        return value;
    }

    FormSet Set(std::size_t offset) {
        FormSet set;
        // An empty name ends the set. A failed read also returns an empty name, and that is what
        // ends this loop on a damaged stream.
        for (;;) {
            std::size_t start = pos_;
            std::string_view name = ShortString("a set member");
            if (name.empty()) return set;
            if (!IsFormIdentifier(name)) Fail(start, "invalid set member \"", name, "\"");
            // Tested before adding, so a set of exactly MaxFormListSize members is accepted.
            if (set.Names.size() >= MaxFormListSize)
                Fail(offset, "set of more than ", MaxFormListSize, " members");
            set.Names.emplace_back(name);
        }
    }

    // An item may start with an integer ahead of its list. The tag is only peeked at, so when it
    // is not one of these integers it is left for Collection to read as the start of the list.
    std::optional<std::int64_t> OrderValue() {
        switch (static_cast<FormTag>(Peek("a collection item"))) {
            case FormTag::Int8:
                return ++pos_, Signed(1, "an item's order value");
            case FormTag::Int16:
                return ++pos_, Signed(2, "an item's order value");
            case FormTag::Int32:
                return ++pos_, Signed(4, "an item's order value");
            default:
                return std::nullopt;
        }
    }

    FormCollection Collection(std::size_t depth, std::size_t offset) {
        FormCollection collection;
        // The items' properties are read one level deeper, so a collection at the limit itself is
        // refused. This also bounds the recursion through Value and Properties.
        if (depth >= MaxFormDepth) {
            Fail(offset, "nesting deeper than ", MaxFormDepth, " levels");
            return collection;
        }
        while (Peek("a collection item or the end of the collection") != 0) {
            if (collection.Items.size() >= MaxFormListSize)
                Fail(pos_, "collection of more than ", MaxFormListSize, " items");
            // The reference stays valid while the item is read, because Items grows again only in
            // the next round; nested collections have vectors of their own.
            FormCollectionItem& item = collection.Items.emplace_back();
            item.Order = OrderValue();
            std::size_t listOffset = pos_;
            if (std::uint8_t tag = Byte("a collection item"); tag != std::uint8_t(FormTag::List))
                Fail(listOffset, "a collection item must start with its list of properties, not tag ", tag,
                     TagName(tag).empty() ? "" : " (", TagName(tag), TagName(tag).empty() ? "" : ")");
            // Items belong to the value, not to the object tree, so their properties are stored in
            // the item and the receiver is not told of them one by one.
            Properties(depth + 1, [&](std::string_view name, std::size_t offset) -> FormValue& {
                return AppendProperty(item.Properties, name, offset);
            });
        }
        ++pos_;
        return collection;
    }

    // Builds the value in place: no temporary to move.
    template <class T>
    static void Put(FormValue& out, T&& value) {
        out.Value.template emplace<std::decay_t<T>>(std::forward<T>(value));
    }

    void Value(FormValue& out, std::size_t depth) {
        // The position of the tag. Errors about the content of a value point here, whereas a
        // truncated or overlong one is reported where the reading stopped or at its length.
        std::size_t offset = pos_;
        std::uint8_t tag = Byte("a value tag");
        switch (static_cast<FormTag>(tag)) {
            case FormTag::List: {
                if (depth >= MaxFormDepth)
                    return Fail(offset, "nesting deeper than ", MaxFormDepth, " levels");
                FormList& list = out.Value.emplace<FormList>();
                if (Peek("a list value") != 0) list.reserve(4);
                while (Peek("a list value") != 0) {
                    // Fail does not leave the loop. The Value call below then reads nothing and
                    // returns, and the next Peek gives 0.
                    if (list.size() >= MaxFormListSize)
                        Fail(pos_, "list of more than ", MaxFormListSize, " values");
                    // The nested value is written straight into the new element. That is sound
                    // because this list does not grow until the call has returned.
                    Value(list.emplace_back(), depth + 1);
                }
                ++pos_;
                return;
            }
            case FormTag::Int8:
                // The integer tags of all four sizes end up as the same 64-bit type, so the size
                // used in the stream is not kept.
                return Put(out, Signed(1, "an int8 value"));
            case FormTag::Int16:
                return Put(out, Signed(2, "an int16 value"));
            case FormTag::Int32:
                return Put(out, Signed(4, "an int32 value"));
            case FormTag::Int64:
                return Put(out, Signed(8, "an int64 value"));
            case FormTag::String:
                return Put(out, Text(ShortString("a string value"), offset, "a string value"));
            case FormTag::LString:
                return Put(out, Text(Counted(4, 1, "a long string value"), offset, "a long string value"));
            case FormTag::Utf8String:
                return Put(out, Text(Counted(4, 1, "a UTF-8 string value"), offset, "a UTF-8 string value"));
            case FormTag::WString:
                out = WideString(offset);
                return;
            case FormTag::Ident: {
                std::string_view name = ShortString("an identifier value");
                if (!IsFormIdentifier(name)) Fail(offset, "invalid identifier value \"", name, "\"");
                return Put(out, FormIdent{std::string(name)});
            }
            case FormTag::False:
                return Put(out, false);
            case FormTag::True:
                return Put(out, true);
            case FormTag::Nil:
                return Put(out, FormNil{});
            case FormTag::Extended:
                return Put(out, Extended(offset));
            case FormTag::Single:
                return Put(out, FormSingle{Float<float, std::uint32_t>("a single value", offset)});
            case FormTag::Double:
                return Put(out, FormDouble{Float<double, std::uint64_t>("a double value", offset)});
            case FormTag::Date:
                return Put(out, FormDate{Float<double, std::uint64_t>("a date value", offset)});
            case FormTag::Currency:
                // Stored as the raw 64-bit integer, with no conversion to floating point and so no
                // rounding.
                return Put(out, FormCurrency{Signed(8, "a currency value")});
            case FormTag::Set:
                return Put(out, Set(offset));
            case FormTag::Binary: {
                std::string_view bytes = Counted(4, 1, "a binary value");
                // Copied, so the value does not depend on the stream's bytes afterwards.
                return Put(out, FormBinary{std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
            }
            case FormTag::Collection:
                return Put(out, Collection(depth, offset));
            case FormTag::End:
                if (failed_) return;  // the tag read as nothing
                return Fail(offset, "a value is missing: tag 0 (end of list) outside a list");
            default:
                break;
        }
        // Reached by tags without a case above. UString and QWord have names and are reported as
        // unsupported, others as unknown.
        std::string_view name = TagName(tag);
        if (name.empty()) return Fail(offset, "unknown value tag ", tag);
        Fail(offset, "unsupported value tag ", tag, " (", name, ")");
    }

    // Reads properties up to their end; `open(name, offset)` gives the
    // place of each one's value, `close()` is called once it is read.
    // Messages name the property being read: the innermost one whose name
    // has been read.
    template <class Open, class Close = void (*)()>
    void Properties(
        std::size_t depth, Open open, Close close = [] {}) {
        // Properties nest through collection items. The name of the enclosing property is saved
        // here and put back at the end, so that later errors are again reported against it.
        const std::string_view outer = property_;
        while (Peek("a property name or the end of the properties") != 0) {
            // Until the next name has been read, an error belongs to the enclosing property and
            // not to the previous one in this list.
            property_ = outer;
            std::size_t offset = pos_;
            std::string_view name = Name("a property name", true);
            property_ = name;
            // If the name was bad, `open` is not called, so the receiver hears nothing of the
            // property. Value still needs somewhere to write, and discarded_ serves for that.
            Value(failed_ ? discarded_ : open(name, offset), depth);
            if (!failed_) close();
        }
        property_ = outer;
        ++pos_;
    }

    // The order in the stream is class name, object name, properties up to a 0, then children up
    // to a 0. EndObject therefore comes after the end calls of all the children.
    void Object(std::size_t depth) {
        std::size_t offset = pos_;
        // Limits the recursion and also keeps depth_ within objects_, which the push below does
        // not check.
        if (depth > MaxFormDepth) return Fail(pos_, "nesting deeper than ", MaxFormDepth, " levels");
        // A first byte of 0xF0 or more is taken as flags, not as a length: 0xF1 is reported as
        // flags 1. Class names can therefore have at most 239 bytes.
        if (std::uint8_t flags = Peek("a class name"); (flags & 0xF0) == 0xF0)
            Fail(pos_, "object flags ", flags & 0x0F,
                 " (inherited, child position or inline objects) are not supported");
        std::string_view className = Name("a class name");
        std::size_t nameOffset = pos_;
        std::string_view name = ShortString("an object name");
        if (!name.empty() && !IsFormIdentifier(name)) Fail(nameOffset, "invalid object name \"", name, "\"");
        // Pushed only after both names are read, so an error in either of them is reported under
        // the path of the parent. It is pushed even after a failure, to match the decrement at the
        // end.
        objects_[depth_++] = {className.data(), name.data(), static_cast<std::uint8_t>(className.size()),
                              static_cast<std::uint8_t>(name.size())};
        if (!failed_) receiver_.BeginObject(className, name, {offset});
        Properties(
            depth,
            [this](std::string_view property, std::size_t at) -> FormValue& {
                // The reference must stay valid until EndProperty, since Value fills it step by
                // step while it reads nested lists and collections.
                return receiver_.BeginProperty(property, {at});
            },
            [this] { receiver_.EndProperty(); });
        while (Peek("a child object or the end of the children") != 0)
            Object(depth + 1);
        ++pos_;
        --depth_;
        if (!failed_) receiver_.EndObject();
    }

    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    FormReceiver& receiver_;
    // The names of the objects being read, for messages. Only [0, depth_)
    // is ever set; kept as bare pointers and sizes, the array needs no
    // zeroing when a parser is made.
    struct ObjectNames {
        // These point into the stream and are not null-terminated, so they are of use only
        // together with their sizes.
        const char* ClassName;
        const char* Name;
        std::uint8_t ClassNameSize, NameSize;  // both are short strings
    };
    std::array<ObjectNames, MaxFormDepth + 1> objects_;
    // Set together with error_, so wherever this is true there is an error to throw.
    bool failed_ = false;
    std::optional<EStreamError> error_;  // the first
    // The number of objects now open. Lists and collections add to the `depth` that is passed
    // along, but not to this.
    std::size_t depth_ = 0;
    // Empty while no property is being read; otherwise a view into the stream.
    std::string_view property_;
    FormValue discarded_;  // where values go once the stream is found damaged
};

}  // namespace

// Throws EStreamError for a damaged stream. The names passed to the receiver's begin calls are
// views into `stream`, so a receiver that keeps them longer than the stream lives must copy them.
void ReadFormStream(std::span<const std::byte> stream, FormReceiver& receiver) {
    StreamParser(stream, receiver).Parse();
}

}  // namespace cl
