#include "streaming/form_tree.h"

#include <bit>
#include <cmath>
#include <limits>

namespace cl {

static_assert(std::numeric_limits<long double>::digits >= 64 &&
                  std::numeric_limits<long double>::max_exponent >= 16384,
              "extended values need a long double that holds the x87 format");

namespace {
constexpr int ExtendedBias = 16383;
}  // namespace

// Built from the value's parts, so that it holds wherever long double is at
// least as wide as the 10-byte format.
FormExtended FormExtended::From(long double value) {
    FormExtended result;
    std::uint16_t signExponent = std::signbit(value) ? 0x8000 : 0;
    std::uint64_t mantissa = 0;
    value = std::fabs(value);
    if (std::isinf(value)) {
        signExponent |= 0x7FFF;
        mantissa = std::uint64_t(1) << 63;
    } else if (std::isnan(value)) {
        signExponent |= 0x7FFF;
        mantissa = std::uint64_t(3) << 62;
    } else if (value != 0) {
        int exponent = 0;
        long double fraction = std::frexp(value, &exponent);  // in [0.5, 1)
        int biased = exponent - 1 + ExtendedBias;
        if (biased <= 0) {
            // A denormal: the exponent field is 0 and stands for 1 - bias.
            mantissa = std::uint64_t(std::ldexp(value, ExtendedBias - 1 + 63));
        } else {
            signExponent |= std::uint16_t(biased);
            mantissa = std::uint64_t(std::ldexp(fraction, 64));
        }
    }
    for (int i = 0; i < 8; ++i)
        result.Bits[i] = std::uint8_t(mantissa >> (8 * i));
    result.Bits[8] = std::uint8_t(signExponent);
    result.Bits[9] = std::uint8_t(signExponent >> 8);
    return result;
}

long double FormExtended::Value() const {
    std::uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= std::uint64_t(Bits[i]) << (8 * i);
    int exponent = (Bits[8] | (Bits[9] << 8)) & 0x7FFF;
    bool negative = (Bits[9] & 0x80) != 0;
    long double magnitude;
    if (exponent == 0x7FFF)
        magnitude = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                         : std::numeric_limits<long double>::quiet_NaN();
    else
        magnitude = std::ldexp(static_cast<long double>(mantissa),
                               (exponent == 0 ? 1 : exponent) - ExtendedBias - 63);
    return negative ? -magnitude : magnitude;
}

// Two NaNs with the same bits are equal here, unlike under the built-in ==, so a tree that holds
// one still equals its copy.
bool operator==(FormSingle a, FormSingle b) {
    return std::bit_cast<std::uint32_t>(a.Value) == std::bit_cast<std::uint32_t>(b.Value);
}
bool operator==(FormDouble a, FormDouble b) {
    return std::bit_cast<std::uint64_t>(a.Value) == std::bit_cast<std::uint64_t>(b.Value);
}
bool operator==(FormDate a, FormDate b) {
    return std::bit_cast<std::uint64_t>(a.Value) == std::bit_cast<std::uint64_t>(b.Value);
}

std::string_view FormValue::KindName(FormKind kind) {
    switch (kind) {
        case FormKind::Integer:
            return "an integer";
        case FormKind::String:
            return "a string";
        case FormKind::Ident:
            return "an identifier";
        case FormKind::Boolean:
            return "a boolean";
        case FormKind::List:
            return "a list";
        case FormKind::WideString:
            return "a wide string";
        case FormKind::Nil:
            return "nil";
        case FormKind::Extended:
            return "an extended float";
        case FormKind::Single:
            return "a single float";
        case FormKind::Double:
            return "a double float";
        case FormKind::Date:
            return "a date";
        case FormKind::Currency:
            return "a currency value";
        case FormKind::Set:
            return "a set";
        case FormKind::Binary:
            return "binary data";
        case FormKind::Collection:
            return "a collection";
    }
    return "a value";
}

namespace {
// Plain ASCII tests: the C library's classification follows the locale.
constexpr bool StartsName(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
constexpr bool ContinuesName(char c) { return StartsName(c) || (c >= '0' && c <= '9'); }
}  // namespace

bool IsFormIdentifier(std::string_view name, bool dotted) {
    bool atPartStart = true;
    for (char c : name) {
        if (atPartStart) {
            if (!StartsName(c)) return false;
            atPartStart = false;
        } else if (c == '.' && dotted) {
            atPartStart = true;
        } else if (!ContinuesName(c)) {
            return false;
        }
    }
    return !atPartStart;
}

std::string FormResourceName(std::string_view className) {
    std::string name(className);
    // Only a to z change, whatever the locale; the bytes of other characters pass through.
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return name;
}

}  // namespace cl
