// After the build stores new contents into sections, the image's headers are
// made to agree with them: exact virtual sizes, adjacent sections, SizeOfImage
// and checksum, and an error that names the section where that cannot be done.
#include "image_headers.h"

#include <gtest/gtest.h>

#include "pe_image_builder.h"

namespace cl::test {
namespace {

Bytes Filled(std::size_t size, std::uint8_t value) { return Bytes(size, std::byte{value}); }

constexpr std::size_t SectionAlignmentAt = 32, SizeOfImageAt = 56, CheckSumAt = 64;

struct Header {
    std::uint32_t VirtualSize, VirtualAddress, Characteristics;
};

Header HeaderOf(const Bytes& file, const PeLayout& layout, std::size_t index) {
    const auto at = layout.SectionTable + 40 * index;
    const auto u32 = [&](std::size_t offset) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value =
                value << 8 | std::to_integer<std::uint32_t>(file[at + offset + static_cast<std::size_t>(i)]);
        return value;
    };
    return {u32(8), u32(12), u32(36)};
}

std::uint32_t U32At(const Bytes& file, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::to_integer<std::uint32_t>(file[at + static_cast<std::size_t>(i)]);
    return value;
}

// An image as objcopy leaves it: the sections' contents replaced, each header
// with the virtual size of what the linker put there, `stale` per section.
struct Image {
    Bytes File;
    PeLayout Layout;

    Image(PeImageBuilder builder, std::initializer_list<std::uint32_t> stale) {
        // A symbol, so that the image has a string table for its long section names.
        builder.Symbols = {{"main", 0x10, 1, 0x20, 2, {}}};
        File = builder.Build(&Layout);
        Put(File, Layout.OptionalHeader + SectionAlignmentAt, 0x1000, 4);
        std::size_t i = 0;
        for (const auto size : stale) {
            if (size) Put(File, Layout.SectionTable + 40 * i + 8, size, 4);
            ++i;
        }
    }
    std::span<const std::byte> Data(std::size_t index, std::size_t size) const {
        return std::span(File).subspan(Layout.SectionData[index], size);
    }
};

PeImageBuilder DebugBuildLayout() {
    PeImageBuilder b;
    b.Sections = {{".text", 0x1000, Filled(0x1800, 0x90)},
                  {".reloc", 0x3000, Filled(0x20, 1)},
                  {".debug_info", 0x4000, Filled(0x1234, 2)},
                  {".fnames", 0x6000, Filled(0x2345, 'n')},
                  {".debug_str", 0x7000, Filled(0x100, 3)}};
    return b;
}

TEST(ImageHeaders, StoredSectionGetsItsSizeAndTheDebugSectionsAfterItMove) {
    // The placeholder of one byte grows to the names stored in it.
    Image image(DebugBuildLayout(), {0, 0, 0, 1, 0});
    const linesyms::StoredSection stored[] = {{".fnames", image.Data(3, 0x2345)}};
    ASSERT_EQ(linesyms::FixImageHeaders(image.File, stored), "");

    const auto& file = image.File;
    const auto names = HeaderOf(file, image.Layout, 3);
    EXPECT_EQ(names.VirtualSize, 0x2345u);
    EXPECT_EQ(names.VirtualAddress, 0x6000u);
    EXPECT_EQ(names.Characteristics, 0x42000040u);
    const auto after = HeaderOf(file, image.Layout, 4);
    EXPECT_EQ(after.VirtualAddress, 0x9000u);
    EXPECT_EQ(after.VirtualSize, 0x100u);
    for (const std::size_t kept : {0u, 1u, 2u})
        EXPECT_EQ(HeaderOf(file, image.Layout, kept).VirtualAddress,
                  DebugBuildLayout().Sections[kept].VirtualAddress);
    EXPECT_EQ(U32At(file, image.Layout.OptionalHeader + SizeOfImageAt), 0xa000u);
    const auto checksumAt = image.Layout.OptionalHeader + CheckSumAt;
    EXPECT_EQ(U32At(file, checksumAt), linesyms::ImageChecksum(file, checksumAt));

    // The reader finds the names where the headers now say they are.
    std::string error;
    const auto pe = pe::PeFile::Open(ViewOf(file), error);
    ASSERT_TRUE(pe) << error;
    EXPECT_EQ(pe->ReadSection(*pe->FindSection(".fnames")).size(), 0x2345u);
}

TEST(ImageHeaders, ShrunkSectionPullsTheNextOneDown) {
    PeImageBuilder b;
    b.Sections = {{".text", 0x1000, Filled(0x100, 0x90)},
                  {".debug_line", 0x2000, Filled(0x1881, 4)},
                  {".fnames", 0x24000, Filled(0x947a, 'n')}};
    Image image(b, {0, 0x2203a, 1});
    const linesyms::StoredSection stored[] = {{".debug_line", image.Data(1, 0x1881)},
                                              {".fnames", image.Data(2, 0x947a)}};
    ASSERT_EQ(linesyms::FixImageHeaders(image.File, stored), "");
    EXPECT_EQ(HeaderOf(image.File, image.Layout, 1).VirtualSize, 0x1881u);
    EXPECT_EQ(HeaderOf(image.File, image.Layout, 2).VirtualAddress, 0x4000u);
    EXPECT_EQ(U32At(image.File, image.Layout.OptionalHeader + SizeOfImageAt), 0xe000u);
}

TEST(ImageHeaders, WhatCannotBeFixedIsNamed) {
    struct Case {
        const char* What;
        std::vector<std::string> Sections;  // stored, with their whole data unless "wrong"
        bool LoadedAfter;                   // a loaded section follows the stored one
        bool WrongData;
        const char* Error;
    };
    const Case cases[] = {
        {"a loaded section would move",
         {".fnames"},
         true,
         false,
         "section .rsrc at 0x8000 would have to move"},
        {"the stored bytes differ", {".fnames"}, false, true, "section .fnames (header 2"},
        {"no such section", {".debug_line"}, false, false, "no section .debug_line"},
    };
    for (const auto& c : cases) {
        PeImageBuilder b;
        b.Sections = {{".text", 0x1000, Filled(0x100, 0x90)}, {".fnames", 0x2000, Filled(0x3000, 'n')}};
        if (c.LoadedAfter) b.Sections.push_back({".rsrc", 0x8000, Filled(0x10, 5)});
        Image image(b, {0, 1, 0});
        Bytes other = Filled(0x3000, 'x');
        std::vector<linesyms::StoredSection> stored;
        for (const auto& name : c.Sections)
            stored.push_back({name, c.WrongData ? std::span<const std::byte>(other) : image.Data(1, 0x3000)});
        const auto before = image.File;
        const auto error = linesyms::FixImageHeaders(image.File, stored);
        EXPECT_NE(error.find(c.Error), std::string::npos) << c.What << ": " << error;
        if (c.LoadedAfter) continue;  // sizes before the failure may be set; the build fails anyway
        EXPECT_EQ(image.File, before) << c.What;
    }

    Bytes damaged = Filled(64, 0);
    EXPECT_NE(linesyms::FixImageHeaders(damaged, {}).find("no \"MZ\" signature"), std::string::npos);
}

TEST(ImageHeaders, ChecksumFoldsCarriesSkipsItsFieldAndAddsTheLength) {
    const auto bytes = [](std::initializer_list<int> values) {
        Bytes out;
        for (const int v : values)
            out.push_back(static_cast<std::byte>(v));
        return out;
    };
    EXPECT_EQ(linesyms::ImageChecksum(bytes({1, 2, 3, 4, 5}), 100), 0x0201u + 0x0403u + 0x05u + 5u);
    EXPECT_EQ(linesyms::ImageChecksum(bytes({0xff, 0xff, 2, 0}), 100), 0x0002u + 4u);  // 0x10001 folds to 2
    EXPECT_EQ(linesyms::ImageChecksum(bytes({1, 0, 9, 9, 9, 9, 2, 0}), 2), 0x0003u + 8u);
}

}  // namespace
}  // namespace cl::test
