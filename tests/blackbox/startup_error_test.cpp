// The program built without its window's stored description: start-up fails
// and the error box is all the user sees. Either answer ends the program as
// a failure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop.h"
#include "program_cases.h"
#include "startup_failure.h"

namespace blackbox {
namespace {

using namespace program_cases;

class StartupError : public ::testing::TestWithParam<Answer> {};

TEST_P(StartupError, ShowsOnlyTheErrorBoxAndEndsWithTheAnswersStatus) {
    const StartupFailure seen = AnswerStartupFailure(ProgramPath("RADIOGROUP_NOFORM_EXE"),
                                                     GetParam().Button == OkCaption ? IDOK : IDCANCEL);
    ASSERT_TRUE(seen.BoxShown) << "no message box appeared";
    EXPECT_EQ(seen.Title, Wide(NoFormTitle));
    EXPECT_EQ(seen.Text, Wide(NoFormText));
    EXPECT_THAT(seen.OtherWindows, ::testing::IsEmpty());
    EXPECT_EQ(seen.OkCaption, Wide(OkCaption));
    EXPECT_EQ(seen.CancelCaption, Wide(CancelCaption));
    ASSERT_TRUE(seen.Status.has_value()) << "the program still runs after " << GetParam().Button;
    EXPECT_EQ(*seen.Status, DWORD(GetParam().ExitStatus));
}

INSTANTIATE_TEST_SUITE_P(Answers, StartupError, ::testing::ValuesIn(StartupAnswers),
                         [](const auto& info) { return std::string(info.param.Button); });

}  // namespace
}  // namespace blackbox
