#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "debug_info/frame_info.h"

namespace cl {

// Looks up the instruction at an address; each platform provides one.
using FrameResolver = std::function<std::optional<FrameInfo>(std::uintptr_t address)>;
FrameResolver MakeFrameResolver();

// "  0x00000001400015a3  in Function at file.cpp:12", or the address alone.
std::string FormatFrame(std::uintptr_t address, const std::optional<FrameInfo>& info);

}  // namespace cl
