#include "streaming/form_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace cl {
namespace {

// The plain definition, a character at a time, that the check, which
// looks at several characters at once, must agree with.
bool PlainIsIdentifier(std::string_view name, bool dotted) {
    auto letter = [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    auto later = [&](unsigned char c) { return letter(c) || (c >= '0' && c <= '9'); };
    bool partStart = true;
    for (unsigned char c : name) {
        if (partStart) {
            if (!letter(c)) return false;
            partStart = false;
        } else if (c == '.' && dotted) {
            partStart = true;
        } else if (!later(c)) {
            return false;
        }
    }
    return !partStart;
}

TEST(FormIdentifierTest, NamedCases) {
    struct Case {
        const char* Name;
        bool Plain, Dotted;
    } cases[] = {
        {"", false, false},
        {"Left", true, true},
        {"_x9", true, true},
        {"9x", false, false},
        {"ChildSizing.Layout", false, true},
        {"ChildSizing.LeftRightSpacing", false, true},
        {"A.b.C_1", false, true},
        {"A..B", false, false},
        {"A.", false, false},
        {".A", false, false},
        {"A.9", false, false},
        {"A.bcdefgh.ijklmnop", false, true},
        {"ChildSizing.Left-Right", false, false},
        {"ChildSizing.LeftRight.", false, false},
        {"cclLeftToRightThenTopToBottom", true, true},
        {"Enabled=false", false, false},
        {"Caf\xC3\xA9", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFormIdentifier(c.Name), c.Plain) << c.Name;
        EXPECT_EQ(IsFormIdentifier(c.Name, true), c.Dotted) << c.Name;
    }
}

// Every byte value at every place of names of up to 19 characters, dotted
// or not: where a check of several characters at once goes wrong.
TEST(FormIdentifierTest, AgreesWithThePlainDefinitionForEveryByteAtEveryPlace) {
    for (std::size_t length = 1; length <= 19; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string name(length, 'a');
                name[length / 2] = length > 2 ? 'Z' : 'a';
                name[at] = char(byte);
                for (bool dotted : {false, true})
                    ASSERT_EQ(IsFormIdentifier(name, dotted), PlainIsIdentifier(name, dotted))
                        << "length " << length << ", byte " << byte << " at " << at << ", dotted " << dotted;
            }
        }
    }
}

}  // namespace
}  // namespace cl
