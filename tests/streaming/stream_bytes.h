#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Builds test streams byte by byte: numbers are bytes, strings their bytes.
class Bytes {
public:
    Bytes() = default;
    Bytes& operator<<(int byte) {
        data_.push_back(std::byte(std::uint8_t(byte)));
        return *this;
    }
    Bytes& operator<<(std::string_view text) {
        for (char c : text)
            *this << int(std::uint8_t(c));
        return *this;
    }
    // A short string: its length byte, then its bytes.
    Bytes& Short(std::string_view text) { return *this << int(text.size()) << text; }
    Bytes& Repeat(int byte, std::size_t count) {
        data_.insert(data_.end(), count, std::byte(std::uint8_t(byte)));
        return *this;
    }
    Bytes& Append(const std::vector<std::byte>& more) {
        data_.insert(data_.end(), more.begin(), more.end());
        return *this;
    }

    const std::vector<std::byte>& Data() const { return data_; }
    operator const std::vector<std::byte>&() const { return data_; }
    operator std::span<const std::byte>() const { return data_; }

private:
    std::vector<std::byte> data_;
};
