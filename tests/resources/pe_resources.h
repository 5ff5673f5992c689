#pragma once

// Reads the resource directory of a PE image file on its own, so that tests
// check what the resource compiler and linker wrote without trusting either.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cl::test {

// A resource type or name: a number or a string.
using ResourceKey = std::variant<std::uint16_t, std::string>;

struct Resource {
    ResourceKey Type;
    ResourceKey Name;
    std::uint16_t Language = 0;
    std::vector<std::uint8_t> Data;
};

// Every resource of the image at `path`, in directory order. Throws
// std::runtime_error naming the part that is missing or damaged.
std::vector<Resource> ReadResources(const std::string& path);

inline constexpr std::uint16_t RtIcon = 3;
inline constexpr std::uint16_t RtRcData = 10;
inline constexpr std::uint16_t RtGroupIcon = 14;
inline constexpr std::uint16_t RtManifest = 24;

}  // namespace cl::test
