/*
 * Builds icon files and group-icon resources byte by byte and checks which images the reader finds
 * in them. Both builders take the same `Listed` descriptions, so one set of expectations covers
 * both formats. The file tests then damage copies of a good file, and the group tests look image
 * bytes up by id. Results are views of bytes held elsewhere, so those bytes have to outlive the
 * checks.
 */
#include "runtime/icon_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using cl::IconImage;
using Bytes = std::vector<std::byte>;

// Writes the low `size` bytes of `value`, least significant first, over bytes that `out` must
// already hold; `size` may be at most 8.
void Put(Bytes& out, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        out[at + std::size_t(i)] = static_cast<std::byte>(value >> (8 * i));
}

Bytes BytesOf(const std::string& text) {
    const auto bytes = std::as_bytes(std::span(text));
    return {bytes.begin(), bytes.end()};
}

std::string TextOf(std::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// An image as a directory lists it: the size as stored (0 for 256).
struct Listed {
    int Width, Height, Colours, BitCount;
    std::string Data;
};

// An .ico file: header, 16-byte entries, then the images' bytes in order.
Bytes IcoFile(const std::vector<Listed>& images) {
    // The buffer starts zeroed, so fields not written below, such as the reserved ones, stay 0.
    Bytes file(6 + 16 * images.size());
    Put(file, 2, 1, 2);
    Put(file, 4, images.size(), 2);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        Put(file, entry, images[i].Width, 1);
        Put(file, entry + 1, images[i].Height, 1);
        Put(file, entry + 2, images[i].Colours, 1);
        Put(file, entry + 4, 1, 2);
        Put(file, entry + 6, images[i].BitCount, 2);
        Put(file, entry + 8, images[i].Data.size(), 4);
        // The offset is the file's size before this image is appended, so it must be written
        // before the insert. With `TwoImages` the data starts at 6 + 32 = 38, and the second image
        // at 38 + 8 = 46.
        Put(file, entry + 12, file.size(), 4);
        const Bytes data = BytesOf(images[i].Data);
        file.insert(file.end(), data.begin(), data.end());
    }
    return file;
}

// A group-icon resource: header and 14-byte entries naming images by id.
Bytes GroupResource(const std::vector<std::pair<Listed, unsigned>>& images) {
    Bytes group(6 + 14 * images.size());
    Put(group, 2, 1, 2);
    Put(group, 4, images.size(), 2);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto& [listed, id] = images[i];
        const std::size_t entry = 6 + 14 * i;
        Put(group, entry, listed.Width, 1);
        Put(group, entry + 1, listed.Height, 1);
        Put(group, entry + 2, listed.Colours, 1);
        Put(group, entry + 4, 1, 2);
        Put(group, entry + 6, listed.BitCount, 2);
        Put(group, entry + 8, listed.Data.size(), 4);
        // A two-byte id takes the place of the file format's four-byte offset, which makes the
        // entry 14 bytes long.
        Put(group, entry + 12, id, 2);
    }
    return group;
}

// The second image stores no bit count, only 16 colours, from which 4 bits follow (2^4 = 16).
const std::vector<Listed> TwoImages = {{0, 0, 0, 32, "\x89PNG big"}, {16, 16, 16, 0, "small bitmap"}};

// A 0 in the directory means 256; an old icon's depth comes from its colour count.
void ExpectTheTwoImages(const std::vector<IconImage>& images) {
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].Width, 256);
    EXPECT_EQ(images[0].Height, 256);
    EXPECT_EQ(images[0].BitCount, 32);
    EXPECT_EQ(TextOf(images[0].Bytes), "\x89PNG big");
    EXPECT_EQ(images[1].Width, 16);
    EXPECT_EQ(images[1].BitCount, 4);
    EXPECT_EQ(TextOf(images[1].Bytes), "small bitmap");
}

TEST(IconImages, OfAnIcoFileAreItsImagesInOrderPointingIntoIt) {
    const Bytes file = IcoFile(TwoImages);
    const std::vector<IconImage> images = cl::IconImagesOfIcoFile(file);
    ExpectTheTwoImages(images);
    ASSERT_FALSE(images.empty());
    // The last image ends exactly where the file does, which holds only for a view into `file`,
    // not for a copy.
    EXPECT_EQ(images[1].Bytes.data() + images[1].Bytes.size(), file.data() + file.size());
    EXPECT_TRUE(cl::IconImagesOfIcoFile(IcoFile({})).empty());
}

TEST(IconImages, OfADamagedIcoFileAreNone) {
    const Bytes good = IcoFile(TwoImages);
    const std::size_t second = 6 + 16;
    // The first image stays intact in several cases, yet the result must be empty. In the wrapping
    // case, 0xffffffff + 12 is 11 in 32 bits, which would pass for an end inside the 58-byte file.
    const std::vector<std::pair<const char*, std::function<void(Bytes&)>>> damages = {
        {"empty", [](Bytes& f) { f.clear(); }},
        {"header cut short", [](Bytes& f) { f.resize(5); }},
        {"a cursor file", [](Bytes& f) { Put(f, 2, 2, 2); }},
        {"reserved field set", [](Bytes& f) { Put(f, 0, 1, 2); }},
        {"more entries than the file holds", [](Bytes& f) { Put(f, 4, 200, 2); }},
        {"an image running past the end", [&](Bytes& f) { Put(f, second + 8, f.size(), 4); }},
        {"an image starting past the end", [&](Bytes& f) { Put(f, second + 12, f.size() + 1, 4); }},
        {"an image whose end wraps around", [&](Bytes& f) { Put(f, second + 12, 0xffffffff, 4); }},
        {"the last image cut short", [](Bytes& f) { f.pop_back(); }},
    };
    for (const auto& [what, damage] : damages) {
        Bytes file = good;
        damage(file);
        EXPECT_TRUE(cl::IconImagesOfIcoFile(file).empty()) << what;
    }
}

// Icon resources by id, as a group names them.
const std::map<unsigned, Bytes> IconResources = {{7, BytesOf("\x89PNG big")}, {3, BytesOf("small bitmap")}};

// The spans stay valid after the return because the map lives as long as the program.
std::optional<std::span<const std::byte>> FindIconResource(unsigned id) {
    const auto found = IconResources.find(id);
    if (found == IconResources.end()) return std::nullopt;
    return std::span<const std::byte>(found->second);
}

TEST(IconImages, OfAGroupResourceAreTheImagesItNamesFoundById) {
    const cl::FindIconImage find = FindIconResource;
    // Ids 7 and 3 run against the map's order, so the images must come back in the order of the
    // group.
    ExpectTheTwoImages(
        cl::IconImagesOfGroupResource(GroupResource({{TwoImages[0], 7}, {TwoImages[1], 3}}), find));

    EXPECT_TRUE(
        cl::IconImagesOfGroupResource(GroupResource({{TwoImages[0], 7}, {TwoImages[1], 4}}), find).empty())
        << "an image that is not there";
    Bytes cut = GroupResource({{TwoImages[0], 7}, {TwoImages[1], 3}});
    // Drops the high byte of the last id: 33 bytes remain where two entries need 34.
    cut.pop_back();
    EXPECT_TRUE(cl::IconImagesOfGroupResource(cut, find).empty()) << "an entry cut short";
}

}  // namespace
