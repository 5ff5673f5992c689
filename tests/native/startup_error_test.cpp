// Builds of the native program whose start-up fails: without its window's
// stored description, and with one that leaves a field of the window's class
// unfilled. The error box is all the user sees, on the accessibility bus as
// on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "desktop.h"
#include "program_cases.h"

namespace native {
namespace {

using namespace program_cases;

class StartupError : public ::testing::TestWithParam<std::tuple<StartupFailureCase, Answer>> {};

TEST_P(StartupError, ShowsOnlyTheErrorBoxAndEndsWithTheAnswersStatus) {
    const auto& [failure, answer] = GetParam();
    Desktop desktop;
    Process program(ProgramPath(failure.ProgramVariable));
    const Accessible application = WaitForApplication(program.Id());
    ASSERT_TRUE(application) << "the program did not appear on the accessibility bus";
    Accessible box;
    ASSERT_TRUE(WaitUntil([&] {
        return (box = FindDescendant(application, failure.Title, ATSPI_ROLE_ALERT));
    })) << "no error box appeared";

    EXPECT_EQ(application.Children().size(), 1u) << "another window is shown";
    EXPECT_TRUE(FindDescendant(box, failure.Text, ATSPI_ROLE_LABEL)) << "the box does not say what failed";
    // The error icon is red; the warning and information icons are yellow and blue.
    const Accessible icon = FindDescendant(box, "", ATSPI_ROLE_IMAGE);
    ASSERT_TRUE(icon) << "the box shows no icon";
    const std::vector<std::uint32_t> pixels = desktop.Pixels(icon.Extents());
    const auto red = std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t rgb) {
        return (rgb >> 16 & 0xFF) > 160 && (rgb >> 8 & 0xFF) < 100 && (rgb & 0xFF) < 100;
    });
    EXPECT_GT(red, static_cast<std::ptrdiff_t>(pixels.size() / 5)) << "not the error icon";
    const Accessible ok = FindDescendant(box, OkCaption, ATSPI_ROLE_PUSH_BUTTON);
    const Accessible cancel = FindDescendant(box, CancelCaption, ATSPI_ROLE_PUSH_BUTTON);
    ASSERT_TRUE(ok && cancel) << "the box lacks OK or Cancel";

    desktop.Click(answer.Button == OkCaption ? ok : cancel);
    const std::optional<int> status = program.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs after " << answer.Button;
    EXPECT_EQ(*status, answer.ExitStatus);
}

INSTANTIATE_TEST_SUITE_P(Builds, StartupError,
                         ::testing::Combine(::testing::ValuesIn(StartupFailures),
                                            ::testing::ValuesIn(StartupAnswers)),
                         FailureAndAnswerName);

}  // namespace
}  // namespace native
