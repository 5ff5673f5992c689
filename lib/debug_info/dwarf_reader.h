#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace cl::dwarf {

// Reads little-endian values from a byte range without ever reading past it.
// The first read that does not fit marks the reader failed and moves it to the
// end; from then on every read yields zero, so loops over it always finish.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::byte> data) : data_(data) {}

    bool Ok() const noexcept { return !failed_; }
    bool AtEnd() const noexcept { return pos_ >= data_.size(); }
    std::size_t Offset() const noexcept { return pos_; }
    std::size_t Remaining() const noexcept { return data_.size() - pos_; }
    void Fail() noexcept;

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::uint64_t U64();
    // An unsigned value of 1 to 8 bytes.
    std::uint64_t Unsigned(std::size_t bytes);
    std::uint64_t Uleb();
    std::int64_t Sleb();
    // A NUL-terminated string; fails when the terminator is missing.
    std::string_view CString();
    void Skip(std::uint64_t bytes);
    // The next `bytes` bytes as a reader of their own; this reader moves past them.
    ByteReader Split(std::uint64_t bytes);

private:
    std::span<const std::byte> Take(std::uint64_t bytes);

    std::span<const std::byte> data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// The NUL-terminated string at `offset` of a string section, or nothing.
std::string_view StringAt(std::span<const std::byte> section, std::uint64_t offset);

}  // namespace cl::dwarf
