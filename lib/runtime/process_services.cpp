#include "runtime/process_services.h"

#include <cstdint>

namespace cl {

// Defined by the platform's own file.
ProcessServices& PlatformProcessServices();

namespace {
constinit ProcessServices* replacement = nullptr;

std::uint32_t ReadLittle(std::span<const std::byte> bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size; i-- > 0;)
        value = value << 8 | std::to_integer<std::uint32_t>(bytes[at + std::size_t(i)]);
    return value;
}

// Old icons list 0 bits and give the colour count instead.
int BitCountOf(std::uint32_t bitCount, std::uint32_t colours) {
    if (bitCount != 0 || colours == 0) return int(bitCount);
    int bits = 1;
    while ((1u << bits) < colours && bits < 8)
        ++bits;
    return bits;
}

// Both directories begin alike: a header of reserved 0, a type of 1 and a
// count, then entries that begin with the image's size and depth and end
// with where its bytes are, which `bytesOf` finds from the entry.
template <class BytesOf>
std::vector<IconImage> ImagesOfDirectory(std::span<const std::byte> directory, std::size_t entrySize,
                                         BytesOf bytesOf) {
    constexpr std::size_t headerSize = 6;
    if (directory.size() < headerSize || ReadLittle(directory, 0, 2) != 0 || ReadLittle(directory, 2, 2) != 1)
        return {};
    const std::size_t count = ReadLittle(directory, 4, 2);
    if (directory.size() < headerSize + count * entrySize) return {};
    std::vector<IconImage> images;
    images.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = headerSize + i * entrySize;
        const std::optional<std::span<const std::byte>> bytes = bytesOf(entry);
        if (!bytes) return {};
        const int width = int(ReadLittle(directory, entry, 1)),
                  height = int(ReadLittle(directory, entry + 1, 1));
        images.push_back(
            {.Width = width ? width : 256,
             .Height = height ? height : 256,
             .BitCount = BitCountOf(ReadLittle(directory, entry + 6, 2), ReadLittle(directory, entry + 2, 1)),
             .Bytes = *bytes});
    }
    return images;
}
}  // namespace

// What stands in for the platform's services; the tests' services set it.
ProcessServices*& ProcessServicesReplacement() { return replacement; }

ProcessServices& CurrentProcessServices() { return replacement ? *replacement : PlatformProcessServices(); }

std::vector<IconImage> IconImagesOfIcoFile(std::span<const std::byte> file) {
    return ImagesOfDirectory(file, 16, [&](std::size_t entry) -> std::optional<std::span<const std::byte>> {
        const std::uint64_t size = ReadLittle(file, entry + 8, 4), offset = ReadLittle(file, entry + 12, 4);
        if (offset + size > file.size()) return std::nullopt;
        return file.subspan(std::size_t(offset), std::size_t(size));
    });
}

std::vector<IconImage> IconImagesOfGroupResource(std::span<const std::byte> group, FindIconImage image) {
    return ImagesOfDirectory(group, 14,
                             [&](std::size_t entry) { return image(ReadLittle(group, entry + 12, 2)); });
}

}  // namespace cl
