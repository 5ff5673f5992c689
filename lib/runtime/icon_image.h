#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace cl {

// One image of an icon group, as plain data: its size and colour depth as
// the group lists them, and its bytes as an .ico file or a Windows icon
// resource holds them (a PNG file, or a bitmap header, colours and mask).
// The bytes belong to whoever found the group.
struct IconImage {
    int Width = 0, Height = 0;  // in pixels; a listed 0 means 256
    int BitCount = 0;
    std::span<const std::byte> Bytes;
};

// The images of an .ico file, in its order, pointing into `file`. A file
// that is not an icon file, or that lists an image outside itself, has none.
std::vector<IconImage> IconImagesOfIcoFile(std::span<const std::byte> file);

// The images of a Windows group-icon resource, whose entries name icon
// resources by id, each found through `image`. A damaged group, or one that
// names an image `image` does not find, has none.
using FindIconImage = std::optional<std::span<const std::byte>> (*)(unsigned id);
std::vector<IconImage> IconImagesOfGroupResource(std::span<const std::byte> group, FindIconImage image);

}  // namespace cl
