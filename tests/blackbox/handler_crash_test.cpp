// A handler that crashes, clicked as a user would: the program ends as a
// failure with the exception's code and says on standard error where it
// crashed, with no window or dialog left.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "desktop.h"
#include "handler_crash.h"

namespace blackbox {
namespace {

std::string FileText(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HandlerCrash, EndsTheProgramWithTheExceptionsCodeAndWhereItCrashedOnStandardError) {
    wchar_t folder[MAX_PATH + 1]{};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring errors =
        std::wstring(folder) + L"handler-crash-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    std::optional<DWORD> status;
    {
        Process program(ProgramPath("HANDLER_CRASH_PROBE_EXE"), errors);
        const HWND form = WaitForTopLevelWindow(program.Id(), L"", Wide(handler_crash::FormCaption));
        ASSERT_TRUE(form) << "the probe's window did not show";
        const HWND button = FindDescendant(form, Wide(handler_crash::Button));
        ASSERT_TRUE(button);
        Click(button);
        status = program.WaitForExit();
    }
    const std::string text = FileText(errors);
    DeleteFileW(errors.c_str());
    ASSERT_TRUE(status.has_value()) << "the probe still runs after its handler crashed";
    std::cout << "[ the user ] status 0x" << std::hex << *status << std::dec << ", on standard error:\n"
              << text;
    EXPECT_EQ(*status, DWORD(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_TRUE(handler_crash::ReportsTheHandlersFault(text, Narrow(WindowsPath(CL_SOURCE_DIR))));
}

}  // namespace
}  // namespace blackbox
