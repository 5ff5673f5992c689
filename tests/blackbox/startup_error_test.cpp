// The program built without its window's stored description: start-up fails
// and the error box is all the user sees. Either answer ends the program as
// a failure.

#include <gtest/gtest.h>

#include "desktop.h"
#include "expected_status.h"

namespace blackbox {
namespace {

constexpr const wchar_t* ExpectedText =
    L"Form resource TForm1 not found. For resourceless forms CreateNew constructor must be used. "
    L"See the global variable RequireDerivedFormResource.\n"
    L"\n"
    L"Press OK to ignore and risk data corruption.\n"
    L"Press Cancel to kill the program.";

// The message box's text is the one static control with text; its icon is another.
std::wstring MessageText(HWND dialog) {
    for (HWND child : Children(dialog))
        if (ClassName(child) == L"Static" && !Text(child).empty()) return NormalizedLines(Text(child));
    return {};
}

struct Answer {
    const char* Name;
    int ButtonId;
    DWORD ExitStatus;
};

class StartupError : public ::testing::TestWithParam<Answer> {};

TEST_P(StartupError, ShowsOnlyTheErrorBoxAndEndsWithTheAnswersStatus) {
    Process program(ProgramPath("RADIOGROUP_NOFORM_EXE"));
    HWND dialog = WaitForTopLevelWindow(program.Id(), L"#32770", L"");
    ASSERT_NE(dialog, nullptr) << "no message box appeared";

    EXPECT_EQ(Text(dialog), L"radiogroup-noform");
    EXPECT_EQ(MessageText(dialog), ExpectedText);
    for (HWND window : VisibleTopLevelWindows(program.Id()))
        EXPECT_EQ(window, dialog) << "another window is shown: " << ::testing::PrintToString(Text(window));
    HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
    ASSERT_TRUE(ok && cancel) << "the box lacks OK or Cancel";
    EXPECT_EQ(Text(ok), L"OK");
    EXPECT_EQ(Text(cancel), L"Cancel");

    Click(GetDlgItem(dialog, GetParam().ButtonId));
    const std::optional<DWORD> status = program.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs after " << GetParam().Name;
    EXPECT_EQ(*status, GetParam().ExitStatus);
}

INSTANTIATE_TEST_SUITE_P(Answers, StartupError,
                         ::testing::Values(Answer{"OK", IDOK, expected_status::FailedStartUp},
                                           Answer{"Cancel", IDCANCEL, expected_status::FailedStartUp}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace blackbox
