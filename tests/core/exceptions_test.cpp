#include "core/exceptions.h"

#include <gtest/gtest.h>

namespace {

using namespace cl;

int captures = 0;
std::vector<std::uintptr_t> FakeCapture() {
    ++captures;
    return {0x1000, 0x2000};
}

// An error records the stack only through the installed capture; without one,
// raising it records nothing and costs no walk of the stack.
TEST(Exceptions, RecordTheStackOnlyThroughTheInstalledCapture) {
    captures = 0;
    EXPECT_TRUE(EReadError("plain").StackFrames().empty());
    EXPECT_EQ(captures, 0);

    SetStackCapture(FakeCapture);
    const EPropertyError recorded("recorded");
    SetStackCapture(nullptr);
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(recorded.StackFrames(), (std::vector<std::uintptr_t>{0x1000, 0x2000}));
    EXPECT_EQ(recorded.Message(), "recorded");

    EXPECT_TRUE(Exception("after").StackFrames().empty());
    EXPECT_EQ(captures, 1);
}

}  // namespace
