// Checks the resources of a built executable, read straight from its file:
// CL_INSPECTED_EXE names it, CL_EXPECT_FORM says whether it carries "TFORM1".
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "pe_resources.h"

namespace cl::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the executable once for the whole suite; the tests share the list and only look things up
// in it. Pointers from Find point into that list, so they hold only while it is left unchanged.
class ExecutableResources : public testing::Test {
protected:
    static void SetUpTestSuite() { resources_ = ReadResources(CL_INSPECTED_EXE); }

    // Returns the first match in directory order, whatever its language, or null. Keys compare by
    // kind as well as value, so the number 1 does not match the string "1".
    static const Resource* Find(std::uint16_t type, const ResourceKey& name) {
        const auto it = std::find_if(resources_.begin(), resources_.end(), [&](const Resource& r) {
            return r.Type == ResourceKey{type} && r.Name == name;
        });
        return it == resources_.end() ? nullptr : &*it;
    }

    static inline std::vector<Resource> resources_;
};

// Reads a little-endian field of up to four bytes. The checked at() throws on short data, which
// fails the test instead of reading past the end.
std::uint32_t Le(const Bytes& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | b.at(at + i);
    return v;
}

// PNG stores its numbers with the high byte first: 00 00 01 00 is 256. The first byte is widened
// to unsigned before the shift, because shifting it as an int could reach the sign bit.
std::uint32_t Be32(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b.at(at)} << 24) | (b.at(at + 1) << 16) | (b.at(at + 2) << 8) | b.at(at + 3);
}

TEST_F(ExecutableResources, AllAreLanguageNeutral) {
    // Without this an empty list would pass, since the loop would check nothing.
    ASSERT_FALSE(resources_.empty());
    for (const auto& r : resources_)
        EXPECT_EQ(r.Language, 0) << "resource of type " << r.Type.index();
}

// The order matters: the image at index i has icon id i + 1, and both the group test and the
// bitmap test rely on that.
constexpr std::uint32_t Sizes[] = {256, 128, 96, 64, 48, 32, 16};

TEST_F(ExecutableResources, GroupIconListsSevenImagesInOrder) {
    const auto* group = Find(RtGroupIcon, std::string("MAINICON"));
    ASSERT_NE(group, nullptr) << "no group icon MAINICON";
    const auto& d = group->Data;
    // A 6-byte header and seven 14-byte entries make 104 bytes. Being an assertion, it also keeps
    // the unchecked indexing below inside the data.
    ASSERT_EQ(d.size(), 6u + 7 * 14);
    EXPECT_EQ(Le(d, 0, 2), 0u);  // reserved
    EXPECT_EQ(Le(d, 2, 2), 1u);  // icons, not cursors
    EXPECT_EQ(Le(d, 4, 2), 7u);
    for (std::uint16_t i = 0; i < 7; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        const auto e = 6 + 14u * i;
        const auto side = Sizes[i] == 256 ? 0 : Sizes[i];  // 0 stands for 256
        EXPECT_EQ(d[e], side);
        EXPECT_EQ(d[e + 1], side);
        EXPECT_EQ(d[e + 2], 0);  // colour count
        EXPECT_EQ(d[e + 3], 0);
        EXPECT_EQ(Le(d, e + 4, 2), 1u);   // planes
        EXPECT_EQ(Le(d, e + 6, 2), 32u);  // bits per pixel
        const std::uint16_t id = i + 1;
        EXPECT_EQ(Le(d, e + 12, 2), id);
        const auto* image = Find(RtIcon, ResourceKey{id});
        ASSERT_NE(image, nullptr);
        // The length stated in the group entry has to equal that of the icon resource it points to
        // by id.
        EXPECT_EQ(Le(d, e + 8, 4), image->Data.size());
    }
}

TEST_F(ExecutableResources, LargestImageIsRgbaPng) {
    const auto* image = Find(RtIcon, ResourceKey{std::uint16_t{1}});
    ASSERT_NE(image, nullptr);
    const auto& d = image->Data;
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes, which covers each offset read
    // below. The chunk's type follows its 4-byte length, hence offset 12, and then come width at
    // 16 and height at 20.
    ASSERT_GE(d.size(), 33u);
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), d.begin()));
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&d[12]), 4), "IHDR");
    EXPECT_EQ(Be32(d, 16), 256u);
    EXPECT_EQ(Be32(d, 20), 256u);
    EXPECT_EQ(d[24], 8);  // bits per channel
    EXPECT_EQ(d[25], 6);  // colour type: RGB with alpha
}

// Each smaller image: a 32-bit BITMAPINFOHEADER of double height (colour plus mask),
// the pixels, then a 1-bit mask that is set exactly where the pixel is mostly transparent.
TEST_F(ExecutableResources, SmallerImagesAreBitmapsWithMatchingMask) {
    for (std::uint16_t id = 2; id <= 7; ++id) {
        const auto size = Sizes[id - 1];
        SCOPED_TRACE("image " + std::to_string(id) + ", " + std::to_string(size) + " pixels");
        const auto* image = Find(RtIcon, ResourceKey{id});
        ASSERT_NE(image, nullptr);
        const auto& d = image->Data;
        // Mask rows hold one bit a pixel and are padded to whole 32-bit words: 48 pixels give 79 /
        // 32 = 2 words, so 8 bytes, where 6 would hold the bits.
        const auto maskStride = (size + 31) / 32 * 4;
        // For 16 pixels this is 40 + 1024 + 64 = 1128 bytes. Stopping here on a mismatch keeps the
        // pixel loops within the data.
        ASSERT_EQ(d.size(), 40 + size * size * 4 + maskStride * size);
        EXPECT_EQ(Le(d, 0, 4), 40u);
        EXPECT_EQ(Le(d, 4, 4), size);
        EXPECT_EQ(Le(d, 8, 4), 2 * size);
        EXPECT_EQ(Le(d, 12, 2), 1u);   // planes
        EXPECT_EQ(Le(d, 14, 2), 32u);  // bits per pixel
        EXPECT_EQ(Le(d, 16, 4), 0u);   // uncompressed
        EXPECT_EQ(Le(d, 32, 4), 0u);   // no palette
        std::size_t clear = 0, opaque = 0, mismatches = 0;
        for (std::uint32_t y = 0; y < size; ++y) {
            for (std::uint32_t x = 0; x < size; ++x) {
                const auto alpha = d[40 + (y * size + x) * 4 + 3];
                // The leftmost pixel is the highest bit: x = 10 tests bit 0x20 of the row's second
                // byte. Pixels and mask are stored in the same row order, so one y serves both.
                const bool masked = d[40 + size * size * 4 + y * maskStride + x / 8] & (0x80 >> (x % 8));
                clear += alpha == 0;
                opaque += alpha == 255;
                // Alpha 127 must be masked and 128 must not. Mismatches are counted so that a bad
                // image gives one failure, not one for each pixel.
                mismatches += masked != (alpha < 128);
            }
        }
        // A fully opaque image with an empty mask would have no mismatches either, so both kinds
        // of pixel must occur.
        EXPECT_GT(clear, 0u) << "no transparent background";
        EXPECT_GT(opaque, 0u);
        EXPECT_EQ(mismatches, 0u);
    }
}

// The manifest exactly as the loader must see it.
constexpr std::string_view Manifest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n"
    " <assemblyIdentity version=\"1.0.0.0\" processorArchitecture=\"*\" "
    "name=\"CompanyName.ProductName.YourApp\""
    " type=\"win32\"/>\r\n"
    " <description>Your application description here.</description>\r\n"
    " <dependency>\r\n"
    "  <dependentAssembly>\r\n"
    "   <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""
    " processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>\r\n"
    "  </dependentAssembly>\r\n"
    " </dependency>\r\n"
    " <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">\r\n"
    "  <security>\r\n"
    "   <requestedPrivileges>\r\n"
    "    <requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>\r\n"
    "   </requestedPrivileges>\r\n"
    "  </security>\r\n"
    " </trustInfo>\r\n"
    "</assembly>";

TEST_F(ExecutableResources, ManifestBytesAreExact) {
    const auto* manifest = Find(RtManifest, ResourceKey{std::uint16_t{1}});
    ASSERT_NE(manifest, nullptr) << "no manifest with id 1";
    const std::string text(manifest->Data.begin(), manifest->Data.end());
    EXPECT_EQ(text, Manifest);
}

// Checks the layout rules on their own, so that a slip in the expected text above shows too:
// no byte-order mark, CR LF only, no final line end, one space of indentation per open element.
TEST_F(ExecutableResources, ManifestLayout) {
    const auto* manifest = Find(RtManifest, ResourceKey{std::uint16_t{1}});
    ASSERT_NE(manifest, nullptr);
    const std::string text(manifest->Data.begin(), manifest->Data.end());
    ASSERT_FALSE(text.starts_with("\xef\xbb\xbf"));
    EXPECT_FALSE(text.ends_with("\n"));
    int depth = 0;
    std::size_t lineCount = 0;
    // The last line has no line feed, so its end is text.size() and the next start lies one past
    // that, which ends the loop. The line count rises with each pass.
    for (std::size_t start = 0; start <= text.size(); ++lineCount) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        else
            EXPECT_TRUE(end > 0 && text[end - 1] == '\r') << "line " << lineCount + 1 << " ends without CR";
        std::string_view line(text.data() + start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        EXPECT_EQ(line.find('\r'), std::string_view::npos);
        const auto indent = line.find_first_not_of(' ');
        // Has to stop the test, because substr would throw on the position that stands for "not
        // found".
        ASSERT_NE(indent, std::string_view::npos) << "blank line " << lineCount + 1;
        const auto body = line.substr(indent);
        const bool closing = body.starts_with("</");
        // A closing tag lowers the depth before the comparison and an opening one raises it
        // afterwards, so both are expected at the same indentation.
        if (closing) --depth;
        EXPECT_EQ(static_cast<int>(indent), depth) << "line " << lineCount + 1 << ": " << body;
        // The XML declaration, self-closing tags and elements closed on their own line, such as
        // the description, leave the depth as it is.
        const bool opens = !closing && !body.starts_with("<?") && !body.ends_with("/>") &&
                           body.find("</") == std::string_view::npos;
        if (opens) ++depth;
        start = end + 1;
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(lineCount, 17u);
}

// Where the build is meant to lack the form, its absence is what is checked, and the test ends
// there.
TEST_F(ExecutableResources, FormDescriptionPresentOnlyWhereBuiltIn) {
    const auto* form = Find(RtRcData, std::string("TFORM1"));
    if (!CL_EXPECT_FORM) {
        EXPECT_EQ(form, nullptr);
        return;
    }
    ASSERT_NE(form, nullptr) << "no RCDATA TFORM1";
    // Guards the four-byte read that follows, which would run past the end of shorter data.
    ASSERT_GE(form->Data.size(), 4u);
    EXPECT_EQ(std::string(form->Data.begin(), form->Data.begin() + 4), "TPF0");
    EXPECT_EQ(form->Data.size(), 791u);
}

}  // namespace
}  // namespace cl::test
