// The platform's own process services, in a binary that carries a data block
// PROBE and the program's icon MAINICON as the system's executables do: as
// resources on Windows, as embedded data elsewhere.
#include "runtime/process_services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "testing/test_process_services.h"

namespace {

using cl::CurrentProcessServices;

std::string TextOf(std::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::uint32_t Little(std::span<const std::byte> bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = value << 8 | std::to_integer<std::uint32_t>(bytes[at + i]);
    return value;
}

TEST(PlatformProcessServices, FindTheExecutablesDataByNameInAnyCase) {
    for (const char* name : {"PROBE", "probe"}) {
        const auto probe = CurrentProcessServices().FindDataResource(name);
        ASSERT_TRUE(probe) << name;
        EXPECT_EQ(TextOf(*probe), "abc");
    }
    EXPECT_FALSE(CurrentProcessServices().FindDataResource("TFORM1"));
    EXPECT_FALSE(CurrentProcessServices().FindDataResource("MAINICON")) << "an icon is no data";
}

// The seven images of res/radiogroup.ico, each the very picture: a PNG for
// 256, else a bitmap header of that size (twice the height: colours and
// mask) followed by the colours and the mask and nothing more.
TEST(PlatformProcessServices, FindTheIconGroupsImagesInItsOrder) {
    const std::vector<cl::IconImage> images = CurrentProcessServices().FindIconGroup("MAINICON");
    const std::vector<int> sizes = {256, 128, 96, 64, 48, 32, 16};
    ASSERT_EQ(images.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        const cl::IconImage& image = images[i];
        EXPECT_EQ(image.Width, size);
        EXPECT_EQ(image.Height, size);
        EXPECT_EQ(image.BitCount, 32);
        ASSERT_GE(image.Bytes.size(), 40u) << size;
        if (size == 256) {
            EXPECT_EQ(TextOf(image.Bytes.first(4)), "\x89PNG");
            continue;
        }
        EXPECT_EQ(Little(image.Bytes, 0), 40u);
        EXPECT_EQ(Little(image.Bytes, 4), std::uint32_t(size));
        EXPECT_EQ(Little(image.Bytes, 8), std::uint32_t(2 * size));
        const std::size_t maskRow = (std::size_t(size) + 31) / 32 * 4;
        EXPECT_EQ(image.Bytes.size(), 40 + std::size_t(size * size * 4) + maskRow * std::size_t(size))
            << size;
    }
    EXPECT_TRUE(CurrentProcessServices().FindIconGroup("NOSUCHICON").empty());
    EXPECT_TRUE(CurrentProcessServices().FindIconGroup("PROBE").empty()) << "data is no icon";
}

TEST(PlatformProcessServices, NameTheExecutableWithoutFolderOrExtension) {
    EXPECT_EQ(CurrentProcessServices().ExecutableTitle(), "runtime_process_services_test");
}

// Tests' services stand in while they live, the innermost first.
TEST(TestProcessServices, StandInForThePlatformsWhileTheyLive) {
    {
        cl::TestProcessServices outer;
        outer.Title = "outer";
        outer.DataResources["PROBE"] = {std::byte{'x'}};
        {
            cl::TestProcessServices inner;
            inner.Title = "inner";
            EXPECT_EQ(CurrentProcessServices().ExecutableTitle(), "inner");
            EXPECT_FALSE(CurrentProcessServices().FindDataResource("PROBE"));
        }
        EXPECT_EQ(CurrentProcessServices().ExecutableTitle(), "outer");
        const auto probe = CurrentProcessServices().FindDataResource("PROBE");
        ASSERT_TRUE(probe);
        EXPECT_EQ(TextOf(*probe), "x");
    }
    EXPECT_EQ(CurrentProcessServices().ExecutableTitle(), "runtime_process_services_test");
}

}  // namespace
