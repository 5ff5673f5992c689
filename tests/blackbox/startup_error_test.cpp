// The program built without its window's stored description: start-up fails
// and the error box is all the user sees. Either answer ends the program as
// a failure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop.h"
#include "expected_status.h"
#include "startup_failure.h"

namespace blackbox {
namespace {

constexpr const wchar_t* ExpectedText =
    L"Form resource TForm1 not found. For resourceless forms CreateNew constructor must be used. "
    L"See the global variable RequireDerivedFormResource.\n"
    L"\n"
    L"Press OK to ignore and risk data corruption.\n"
    L"Press Cancel to kill the program.";

struct Answer {
    const char* Name;
    int ButtonId;
    DWORD ExitStatus;
};

class StartupError : public ::testing::TestWithParam<Answer> {};

TEST_P(StartupError, ShowsOnlyTheErrorBoxAndEndsWithTheAnswersStatus) {
    const StartupFailure seen =
        AnswerStartupFailure(ProgramPath("RADIOGROUP_NOFORM_EXE"), GetParam().ButtonId);
    ASSERT_TRUE(seen.boxShown) << "no message box appeared";
    EXPECT_EQ(seen.title, L"radiogroup-noform");
    EXPECT_EQ(seen.text, ExpectedText);
    EXPECT_THAT(seen.otherWindows, ::testing::IsEmpty());
    EXPECT_EQ(seen.okCaption, L"OK");
    EXPECT_EQ(seen.cancelCaption, L"Cancel");
    ASSERT_TRUE(seen.status.has_value()) << "the program still runs after " << GetParam().Name;
    EXPECT_EQ(*seen.status, GetParam().ExitStatus);
}

INSTANTIATE_TEST_SUITE_P(Answers, StartupError,
                         ::testing::Values(Answer{"OK", IDOK, expected_status::FailedStartUp},
                                           Answer{"Cancel", IDCANCEL, expected_status::FailedStartUp}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace blackbox
