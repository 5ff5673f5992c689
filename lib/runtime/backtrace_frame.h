#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace cl {

// What the line information says about one code address.
struct FrameInfo {
    std::string Function;  // empty when unknown
    std::string File;
    std::uint32_t Line = 0;
};

// Looks up the instruction at an address; each platform provides one.
using FrameResolver = std::function<std::optional<FrameInfo>(std::uintptr_t address)>;
FrameResolver MakeFrameResolver();

// "  0x00000001400015a3  in Function at file.cpp:12", or the address alone.
std::string FormatFrame(std::uintptr_t address, const std::optional<FrameInfo>& info);

}  // namespace cl
