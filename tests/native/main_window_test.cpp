// The native program's window, seen through the accessibility bus and driven
// with real X input, case by case from the table the Wine suite reads too.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop.h"
#include "program_cases.h"
#include "program_window.h"
#include "scenario_test.h"

namespace native {
namespace {

using namespace program_cases;
using ::testing::ElementsAre;

// Passes itself to the base class, whose Reaches() polls State() through that type until the
// expected state shows.
class MainWindow : public ProgramWindow<MainWindow> {
protected:
    // A failed assertion here makes GoogleTest skip the test body but still run TearDown, which
    // closes a program already started. The choices are searched for under the group, not the
    // form, so a radio button outside it would count as missing.
    void SetUp() override {
        ASSERT_TRUE(Open("RADIOGROUP_EXE", FormCaption));
        disable_ = FindDescendant(form_, DisableButton, ATSPI_ROLE_PUSH_BUTTON);
        enable_ = FindDescendant(form_, EnableButton, ATSPI_ROLE_PUSH_BUTTON);
        group_ = FindDescendant(form_, Group);
        blue_ = FindDescendant(group_, Blue, ATSPI_ROLE_RADIO_BUTTON);
        red_ = FindDescendant(group_, Red, ATSPI_ROLE_RADIO_BUTTON);
        // Also hands the controls to the base class, where Control() finds them by caption for the
        // scenario steps.
        ASSERT_TRUE(HasControls({disable_, enable_, group_, blue_, red_}));
    }

public:
    // What the scenarios and the tests look with.
    GroupState State() const {
        // Five separate queries, not one snapshot: a read during a change can mix old and new
        // values. After input, wait with Reaches() instead of comparing once.
        return {group_.Has(ATSPI_STATE_ENABLED), blue_.Has(ATSPI_STATE_ENABLED),
                red_.Has(ATSPI_STATE_ENABLED), blue_.Has(ATSPI_STATE_CHECKED), red_.Has(ATSPI_STATE_CHECKED)};
    }

    Accessible disable_, enable_, group_, blue_, red_;
};

TEST_F(MainWindow, OpensAtItsPlaceWithItsSizeAndCaption) {
    EXPECT_EQ(form_.Extents(), (ScreenRect{FormLeft, FormTop, ClientWidth, ClientHeight}));
    // Matches only if the application has exactly one child and that child is a frame.
    EXPECT_THAT(Roles(application_.Children()), ElementsAre(ATSPI_ROLE_FRAME)) << "another window or dialog";
    EXPECT_TRUE(form_.Has(ATSPI_STATE_ACTIVE));
}

TEST_F(MainWindow, HoldsItsControlsInCreationOrderWithTheChoicesInsideTheGroup) {
    EXPECT_THAT(Names(form_.Children()), ElementsAre(FormChildren[0], FormChildren[1], FormChildren[2]));
    EXPECT_THAT(Roles(form_.Children()),
                ElementsAre(ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_PANEL, ATSPI_ROLE_PUSH_BUTTON));
    EXPECT_THAT(Names(group_.Children()), ElementsAre(GroupChildren[0], GroupChildren[1]));
    EXPECT_THAT(Roles(group_.Children()), ElementsAre(ATSPI_ROLE_RADIO_BUTTON, ATSPI_ROLE_RADIO_BUTTON));

    // "Blue" stands above "Red", both within the group's frame.
    const ScreenRect group = group_.Extents(), blue = blue_.Extents(), red = red_.Extents();
    // The two may touch but not overlap; the comparisons with the group below are strict, so a
    // choice on the group's edge fails.
    EXPECT_LE(blue.Bottom(), red.Top);
    for (const ScreenRect& choice : {blue, red}) {
        EXPECT_GT(choice.Left, group.Left);
        EXPECT_LT(choice.Right(), group.Right());
        EXPECT_GT(choice.Top, group.Top);
        EXPECT_LT(choice.Bottom(), group.Bottom());
    }
}

TEST_F(MainWindow, StartsEnabledWithNothingSelected) {
    EXPECT_EQ(State(), EnabledNone);
    EXPECT_TRUE(disable_.Has(ATSPI_STATE_ENABLED));
    EXPECT_TRUE(enable_.Has(ATSPI_STATE_ENABLED));
}

// The 32x32 image of an .ico file whose small images are 32-bit DIBs, as
// ARGB rows top to bottom; empty if it has none.
std::vector<std::uint32_t> IcoImage32(const std::string& path) {
    // A file that cannot be opened reads as empty and ends in the empty result below.
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> ico{std::istreambuf_iterator<char>(file), {}};
    // Reads four bytes, lowest first, without checking the range; callers must have checked it.
    // Pixel bytes 30 20 10 FF (blue, green, red, alpha) become 0xFF102030, which is already ARGB.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(ico[at]) | std::uint32_t(ico[at + 1]) << 8 | std::uint32_t(ico[at + 2]) << 16 |
               std::uint32_t(ico[at + 3]) << 24;
    };
    if (ico.size() < 6) return {};
    const std::size_t count = ico[4] | ico[5] << 8;
    // The directory entries of 16 bytes follow a 6-byte header. The size test keeps a count larger
    // than the file from leading past its end.
    for (std::size_t entry = 0; entry < count && 6 + entry * 16 + 16 <= ico.size(); ++entry) {
        const std::size_t at = 6 + entry * 16;
        if (ico[at] != 32 || ico[at + 1] != 32) continue;
        // A BITMAPINFOHEADER of 40 bytes, then bottom-up BGRA rows.
        const std::size_t pixels = u32(at + 12) + 40;
        if (pixels + 32 * 32 * 4 > ico.size()) return {};
        std::vector<std::uint32_t> argb;
        // The file's last row is the top one, so rows are taken from 31 down to 0; the first pixel
        // returned lies 31 * 32 * 4 = 3968 bytes into the pixels.
        for (int y = 31; y >= 0; --y)
            for (int x = 0; x < 32; ++x)
                argb.push_back(u32(pixels + (std::size_t(y) * 32 + std::size_t(x)) * 4));
        return argb;
    }
    return {};
}

// What a task bar or a window manager shows for the window is the program's
// own icon: its 32x32 image, pixel for pixel where it is opaque.
TEST_F(MainWindow, OffersTheProgramsIconToTheWindowManager) {
    const std::vector<std::uint32_t> expected = IcoImage32(CL_SOURCE_DIR "/res/radiogroup.ico");
    ASSERT_EQ(expected.size(), 32u * 32u) << "the icon file has no 32x32 image";
    const std::vector<Desktop::Icon> icons = desktop_.WindowIcons(window_);
    ASSERT_FALSE(icons.empty()) << "the window has no icon";
    const auto icon32 = std::find_if(icons.begin(), icons.end(), [](const Desktop::Icon& icon) {
        return icon.Width == 32 && icon.Height == 32;
    });
    // Must be fatal, because the loop below dereferences the iterator. WindowIcons() keeps only
    // complete images, so this one has the same 1024 pixels as `expected`.
    ASSERT_NE(icon32, icons.end()) << "no 32x32 image among " << icons.size();
    int opaque = 0, different = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] >> 24 != 0xFF) continue;
        ++opaque;
        if (icon32->Argb[i] != expected[i]) ++different;
    }
    // More than 256 pixels must have been compared; otherwise a nearly transparent icon would
    // match without proving anything.
    EXPECT_GT(opaque, 32 * 32 / 4);
    EXPECT_EQ(different, 0) << "of " << opaque << " opaque pixels";
}

TEST_F(MainWindow, MovingAndResizingKeepTheGroupAsItIs) {
    // Selecting before disabling gives a state that differs from the starting one in both
    // respects, so a window that reset itself on resizing would be noticed.
    desktop_.Click(red_);
    ASSERT_TRUE(Reaches(EnabledRed));
    desktop_.Click(disable_);
    ASSERT_TRUE(Reaches(DisabledRed));

    desktop_.MoveResize(window_, 200, 150, 500, 400);
    ASSERT_TRUE(WaitUntil([&] { return form_.Extents() == ScreenRect{200, 150, 500, 400}; }));
    desktop_.MoveResize(window_, FormLeft, FormTop, 300, 260);
    ASSERT_TRUE(WaitUntil([&] { return form_.Extents().Left == FormLeft; }));
    EXPECT_EQ(State(), DisabledRed);
    // Looked up anew instead of through red_, to show that the button is still in the tree under
    // the group.
    EXPECT_TRUE(FindDescendant(group_, Red, ATSPI_ROLE_RADIO_BUTTON));

    // Enabling must bring the earlier choice back without another click on it.
    desktop_.Click(enable_);
    EXPECT_TRUE(Reaches(EnabledRed));
}

TEST_F(MainWindow, TheFocusComesBackWhenTheWindowIsActivatedAgain) {
    desktop_.Click(red_);
    ASSERT_TRUE(Reaches(EnabledRed));
    ASSERT_TRUE(FocusReaches(red_));

    // Another program's window takes the activation, then ours gets it back.
    // The other one is done starting once its first button has the focus.
    Process other(ProgramPath("RADIOGROUP_EXE"));
    const Accessible otherApplication = WaitForApplication(other.Id());
    Accessible otherButton;
    ASSERT_TRUE(WaitUntil([&] {
        otherButton = FindDescendant(otherApplication, DisableButton, ATSPI_ROLE_PUSH_BUTTON);
        return otherButton && otherButton.Has(ATSPI_STATE_FOCUSED);
    })) << "the other window did not take the focus";
    // The loss has to be seen before activating again; otherwise the next wait could pass at once
    // on the old active state.
    ASSERT_TRUE(WaitUntil([&] { return !form_.Has(ATSPI_STATE_ACTIVE); })) << "ours stayed active";

    desktop_.Activate(window_);
    ASSERT_TRUE(WaitUntil([&] { return form_.Has(ATSPI_STATE_ACTIVE); })) << "ours was not activated again";
    // Nothing has clicked the button since, so the program itself must have put the focus back.
    EXPECT_TRUE(FocusReaches(red_));
    EXPECT_EQ(State(), EnabledRed);
    // Both windows have the same caption; the process id picks the other one. The fixture closes
    // ours in TearDown.
    desktop_.CloseAndWait(other, desktop_.FindWindow(other.Id(), FormCaption));
}

// Once the program has ended, TearDown finds it no longer running and sends no second close
// request.
TEST_F(MainWindow, ClosingEndsTheProcessWithStatusZero) {
    cases::PlayClosing(*this, Step{Action::Click, Red, EnabledRed});
}

// One test for each row of the Scenarios table, so a new row there is run without a change here.
class MainWindowScenario : public cases::ScenarioTest<MainWindow, decltype(Scenarios)> {};
TEST_P(MainWindowScenario, ShowsWhatEachStepLeadsTo) { cases::PlayScenario(*this, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, MainWindowScenario, ::testing::ValuesIn(Scenarios), cases::ScenarioName);

}  // namespace
}  // namespace native
