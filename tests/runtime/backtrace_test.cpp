#include "runtime/backtrace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/exceptions.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace cl {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct Captured {
    std::vector<std::uintptr_t> Frames;
    int Line;
};

// Kept out of line so that it is a frame of its own with a known call line.
__attribute__((noinline)) Captured CaptureHere() {
    Captured c{CaptureStack(), __LINE__};
    asm volatile("");  // keeps the call above from becoming a tail call
    return c;
}

TEST(Backtrace, FirstFrameNamesCallerFileAndLine) {
    const auto captured = CaptureHere();
    ASSERT_GE(captured.Frames.size(), 2u);
    const auto lines = Lines(FormatBacktrace(captured.Frames));
    ASSERT_EQ(lines.size(), captured.Frames.size());
    const auto expected = "backtrace_test.cpp:" + std::to_string(captured.Line);
    EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("CaptureHere"), std::string::npos) << lines[0];
    // The caller's frame is this test, in the same file.
    EXPECT_NE(lines[1].find("backtrace_test.cpp:"), std::string::npos) << lines[1];
}

TEST(Backtrace, ExceptionRecordsStackWhereRaised) {
    InstallStackCapture();
    std::vector<std::uintptr_t> frames;
    try {
        throw EResNotFound("missing");
    } catch (const Exception& e) {
        frames = e.StackFrames();
    }
    ASSERT_FALSE(frames.empty());
    const auto text = FormatBacktrace(frames);
    EXPECT_NE(text.find("backtrace_test.cpp:"), std::string::npos) << text;
}

TEST(Backtrace, AddressWithoutLineInformationIsBare) {
    const std::vector<std::uintptr_t> frames = {0x10, 0x1234};
    EXPECT_EQ(FormatBacktrace(frames), "  0x0000000000000010\n  0x0000000000001234\n");
    EXPECT_EQ(FormatBacktrace({}), "");
}

#ifdef _WIN32
// The system's walk may run on past the thread's start; every frame kept lies in a module.
TEST(Backtrace, EveryFrameLiesInAModule) {
    const auto frames = CaptureHere().Frames;
    for (const auto address : frames) {
        EXPECT_NE(address, 0u);
        HMODULE module = nullptr;
        EXPECT_TRUE(GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(address), &module))
            << std::hex << address;
    }
}
#endif

}  // namespace
}  // namespace cl
