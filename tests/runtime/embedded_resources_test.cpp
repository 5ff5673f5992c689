/*
 * Checks that resources looked up by type and name hold exactly the bytes of the files they were
 * built from. One helper reads the file on disk and another fetches the embedded copy; the tests
 * compare the two vectors, then probe lookups that must miss.
 */
#include "runtime/embedded_resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace cl;

std::vector<std::byte> FileBytes(const std::string& path) {
    // Binary mode keeps Windows from translating line ends, which would make the comparison fail.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto bytes = std::as_bytes(std::span(data));
    return {bytes.begin(), bytes.end()};
}

std::vector<std::byte> Found(ResourceType type, std::string_view name) {
    const auto found = FindEmbeddedResource(type, name);
    EXPECT_TRUE(found) << name;
    // A miss has already failed the test above; the empty vector only avoids dereferencing
    // nothing.
    return found ? std::vector<std::byte>(found->begin(), found->end()) : std::vector<std::byte>{};
}

TEST(EmbeddedResources, HoldTheBytesOfTheFilesTheBuildEmbedded) {
    EXPECT_EQ(Found(ResourceType::Icon, "MAINICON"), FileBytes(CL_SOURCE_DIR "/res/radiogroup.ico"));
    EXPECT_EQ(Found(ResourceType::Data, "UNIT1_FORM"), FileBytes(CL_SOURCE_DIR "/src/unit1.form"));
    // Looked up directly, because Found returns an empty vector for a missing resource too.
    const auto empty = FindEmbeddedResource(ResourceType::Data, "EMPTY");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(EmbeddedResources, AreFoundByTypeAndByNameInAnyCase) {
    EXPECT_TRUE(FindEmbeddedResource(ResourceType::Icon, "mainIcon"));
    EXPECT_FALSE(FindEmbeddedResource(ResourceType::Data, "MAINICON"));
    EXPECT_FALSE(FindEmbeddedResource(ResourceType::Icon, "UNIT1_FORM"));
    // One letter short of MAINICON, so a prefix must not match.
    EXPECT_FALSE(FindEmbeddedResource(ResourceType::Icon, "MAINICO"));
    EXPECT_FALSE(FindEmbeddedResource(ResourceType::Data, ""));
}

#ifdef CL_COMPILED_FORM
// The form compiler embeds the stream it writes under the name a form's
// class looks for.
TEST(EmbeddedResources, HoldACompiledFormUnderItsClassName) {
    EXPECT_EQ(Found(ResourceType::Data, "TFORM1"), FileBytes(CL_COMPILED_FORM));
}
#endif

}  // namespace
