// A handler that crashes, clicked as a user would: the program ends as a
// failure and says on standard error where it crashed, with no window left.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "desktop.h"
#include "handler_crash.h"

namespace native {
namespace {

// A file that cannot be opened gives an empty string, not an exception, so a missing report shows
// up as a failed check on the text.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HandlerCrash, EndsTheProgramByItsSignalWithWhereItCrashedOnStandardError) {
    // The test's own process id keeps runs at the same time from sharing one file.
    const std::filesystem::path errors =
        std::filesystem::temp_directory_path() / ("handler-crash-" + std::to_string(getpid()) + ".txt");
    Desktop desktop;
    // Declared outside the block because it must outlive the Process, whose destructor kills a
    // probe that still runs before the file is read.
    std::optional<int> status;
    {
        Process program(ProgramPath("HANDLER_CRASH_PROBE_EXE"), errors.string());
        const Accessible application = WaitForApplication(program.Id());
        ASSERT_TRUE(application) << "the probe did not appear on the accessibility bus";
        const Accessible form = WaitForFrame(application, handler_crash::FormCaption);
        ASSERT_TRUE(form) << "the probe's window did not show";
        const Accessible button = FindDescendant(form, handler_crash::Button, ATSPI_ROLE_PUSH_BUTTON);
        ASSERT_TRUE(button);
        desktop.Click(button);
        status = program.WaitForExit();
    }
    const std::string text = FileText(errors);
    // Removed before the assertion below, which returns from the test when the wait timed out with
    // no status.
    std::filesystem::remove(errors);
    ASSERT_TRUE(status.has_value()) << "the probe still runs after its handler crashed";
    std::cout << "[ the user ] status " << *status << ", on standard error:\n" << text;
    // WaitForExit reports death by a signal as 128 plus its number: SIGSEGV is 11 on Linux, so
    // 139.
    EXPECT_EQ(*status, 128 + SIGSEGV);
    EXPECT_TRUE(handler_crash::ReportsTheHandlersFault(text, CL_SOURCE_DIR));
}

}  // namespace
}  // namespace native
