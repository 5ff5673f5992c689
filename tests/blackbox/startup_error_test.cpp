// Builds of the program whose start-up fails: without its window's stored
// description, and with one that leaves a field of the window's class
// unfilled. The error box is all the user sees, and either answer ends the
// program as a failure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "desktop.h"
#include "program_cases.h"
#include "startup_failure.h"

namespace blackbox {
namespace {

using namespace program_cases;

class StartupError : public ::testing::TestWithParam<std::tuple<StartupFailureCase, Answer>> {};

TEST_P(StartupError, ShowsOnlyTheErrorBoxAndEndsWithTheAnswersStatus) {
    const auto& [failure, answer] = GetParam();
    const StartupFailure seen = AnswerStartupFailure(ProgramPath(failure.ProgramVariable),
                                                     answer.Button == OkCaption ? IDOK : IDCANCEL);
    ASSERT_TRUE(seen.BoxShown) << "no message box appeared";
    EXPECT_EQ(seen.Title, Wide(failure.Title));
    EXPECT_EQ(seen.Text, Wide(failure.Text));
    EXPECT_THAT(seen.OtherWindows, ::testing::IsEmpty());
    EXPECT_EQ(seen.OkCaption, Wide(OkCaption));
    EXPECT_EQ(seen.CancelCaption, Wide(CancelCaption));
    ASSERT_TRUE(seen.Status.has_value()) << "the program still runs after " << answer.Button;
    EXPECT_EQ(*seen.Status, DWORD(answer.ExitStatus));
}

INSTANTIATE_TEST_SUITE_P(Builds, StartupError,
                         ::testing::Combine(::testing::ValuesIn(StartupFailures),
                                            ::testing::ValuesIn(StartupAnswers)),
                         FailureAndAnswerName);

}  // namespace
}  // namespace blackbox
