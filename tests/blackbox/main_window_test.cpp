// The program's window, driven from outside with real mouse clicks and keys.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "desktop.h"
#include "program_cases.h"
#include "program_window.h"
#include "scenario_test.h"

namespace blackbox {
namespace {

using ::testing::ElementsAre;

using namespace program_cases;

class MainWindow : public ProgramWindow<MainWindow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(Open("RADIOGROUP_EXE", FormCaption));
        disable_ = FindDescendant(form_, Wide(DisableButton));
        enable_ = FindDescendant(form_, Wide(EnableButton));
        group_ = FindDescendant(form_, Wide(Group));
        blue_ = FindDescendant(form_, Wide(Blue));
        red_ = FindDescendant(form_, Wide(Red));
        ASSERT_TRUE(HasControls({disable_, enable_, group_, blue_, red_}));
    }

public:
    // What the scenarios and the tests look with.
    GroupState State() const {
        return {IsWindowEnabled(group_) != FALSE, IsWindowEnabled(blue_) != FALSE,
                IsWindowEnabled(red_) != FALSE, IsChecked(blue_), IsChecked(red_)};
    }

    HWND disable_ = nullptr, enable_ = nullptr, group_ = nullptr, blue_ = nullptr, red_ = nullptr;
};

TEST_F(MainWindow, OpensAtItsPlaceWithItsSizeAndCaption) {
    EXPECT_EQ(Text(form_), Wide(FormCaption));
    EXPECT_EQ(PlacementOf(form_), (Placement{FormLeft, FormTop, ClientWidth, ClientHeight}));
    EXPECT_EQ(VisibleTopLevelWindows(program_->Id()).size(), 1u) << "another window or dialog is shown";
}

TEST_F(MainWindow, HoldsItsControlsInCreationOrderWithTheChoicesInsideTheGroup) {
    // Sibling order is creation order: Button1, Radiogroup1, Button2.
    EXPECT_THAT(Texts(Children(form_)),
                ElementsAre(Wide(FormChildren[0]), Wide(FormChildren[1]), Wide(FormChildren[2])));
    EXPECT_THAT(Texts(Children(group_)), ElementsAre(Wide(GroupChildren[0]), Wide(GroupChildren[1])));
    EXPECT_EQ(GetParent(blue_), group_);
    EXPECT_EQ(GetParent(red_), group_);

    for (HWND button : {disable_, enable_}) {
        EXPECT_EQ(ClassName(button), L"Button");
        EXPECT_THAT(ButtonType(button), ::testing::AnyOf(BS_PUSHBUTTON, BS_DEFPUSHBUTTON));
    }
    EXPECT_EQ(ButtonType(group_), BS_GROUPBOX);
    for (HWND choice : {blue_, red_})
        EXPECT_THAT(ButtonType(choice), ::testing::AnyOf(BS_RADIOBUTTON, BS_AUTORADIOBUTTON));

    // "Blue" stands above "Red", both within the group's frame.
    const RECT group = ScreenRect(group_), blue = ScreenRect(blue_), red = ScreenRect(red_);
    EXPECT_LE(blue.bottom, red.top);
    for (const RECT& choice : {blue, red}) {
        EXPECT_GT(choice.left, group.left);
        EXPECT_LT(choice.right, group.right);
        EXPECT_GT(choice.top, group.top);
        EXPECT_LT(choice.bottom, group.bottom);
    }
}

TEST_F(MainWindow, StartsEnabledWithNothingSelected) {
    EXPECT_EQ(State(), EnabledNone);
    EXPECT_TRUE(IsWindowEnabled(disable_));
    EXPECT_TRUE(IsWindowEnabled(enable_));
}

TEST_F(MainWindow, MovingAndResizingKeepTheGroupAsItIs) {
    Click(red_);
    ASSERT_TRUE(Reaches(EnabledRed));
    Click(disable_);
    ASSERT_TRUE(Reaches(DisabledRed));

    SetWindowPos(form_, nullptr, 200, 150, 500, 400, SWP_NOZORDER);
    ASSERT_TRUE(WaitUntil([&] { return ScreenRect(form_).left == 200; }));
    SetWindowPos(form_, nullptr, 350, 216, 300, 260, SWP_NOZORDER);
    ASSERT_TRUE(WaitUntil([&] { return ScreenRect(form_).left == 350; }));
    EXPECT_EQ(State(), DisabledRed);
    EXPECT_EQ(GetParent(red_), group_);

    Click(enable_);
    EXPECT_TRUE(Reaches(EnabledRed));
}

TEST_F(MainWindow, TheFocusComesBackWhenTheWindowIsActivatedAgain) {
    Click(red_);
    ASSERT_TRUE(Reaches(EnabledRed));
    ASSERT_TRUE(FocusReaches(red_));

    // Another program's window takes the activation, then ours gets it back.
    // The other one is done starting once it waits for input with its first
    // button focused: until then, its start can still take the activation
    // back from ours.
    Process other(ProgramPath("RADIOGROUP_EXE"));
    HWND otherForm = WaitForTopLevelWindow(other.Id(), L"", Wide(FormCaption));
    ASSERT_NE(otherForm, nullptr);
    HWND otherButton = FindDescendant(otherForm, Wide(DisableButton));
    ASSERT_TRUE(WaitUntil([&] {
        return GetForegroundWindow() == otherForm && FocusedWindow(otherForm) == otherButton && IsIdle(other);
    })) << "the other window did not come to the front";
    // A late activation of the other one sends ours back: it is activated
    // again until it stays active with the focus where it was.
    EXPECT_TRUE(WaitUntil([&] {
        if (GetForegroundWindow() != form_) SetForegroundWindow(form_);
        return GetForegroundWindow() == form_ && IsWithin(FocusedWindow(form_), red_);
    })) << "with the window active again, the focus is on "
        << ::testing::PrintToString(Text(FocusedWindow(form_))) << ", not on \"Red\"";
    CloseAndWait(other, otherForm);
}

TEST_F(MainWindow, ClosingEndsTheProcessWithStatusZero) {
    cases::PlayClosing(*this, Step{Action::Click, Red, EnabledRed});
}

class MainWindowScenario : public cases::ScenarioTest<MainWindow, decltype(Scenarios)> {};
TEST_P(MainWindowScenario, ShowsWhatEachStepLeadsTo) { cases::PlayScenario(*this, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, MainWindowScenario, ::testing::ValuesIn(Scenarios), cases::ScenarioName);

}  // namespace
}  // namespace blackbox
