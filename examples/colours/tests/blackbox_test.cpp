// The Windows program's window under Wine, driven from outside with real
// mouse clicks and keys, case by case from the table the native suite reads too.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "colours_cases.h"
#include "desktop.h"
#include "program_window.h"
#include "scenario_test.h"

namespace blackbox {
namespace {

using namespace colours_cases;
using ::testing::AnyOf;
using ::testing::ElementsAre;

// Looks the controls up once, in SetUp, and keeps their handles; State() reads the window afresh
// through them at each call.
class ColoursWindow : public ProgramWindow<ColoursWindow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(Open("COLOURS_EXE", FormCaption));
        // choices_ has room for exactly three, so a longer Choices needs a larger array too.
        for (std::size_t i = 0; i < Choices.size(); ++i)
            choices_[i] = FindDescendant(form_, Wide(Choices[i]));
        show_ = FindDescendant(form_, Wide(ShowButton));
        clear_ = FindDescendant(form_, Wide(ClearButton));
        upperCase_ = FindDescendant(form_, Wide(UpperCaseBox));
        // Found by its opening text, "Chosen: Green"; the handle still serves once the text has
        // changed.
        label_ = FindDescendant(form_, Wide(AtStartLabel));
        ASSERT_TRUE(label_) << "the label is missing";
        ASSERT_TRUE(HasControls({choices_[0], choices_[1], choices_[2], upperCase_, show_, clear_}));
        // The group has no caption to search for, so it is reached as the parent of a choice, once
        // the choices are known to exist.
        group_ = GetParent(choices_[0]);
    }

public:
    Seen State() const {
        Seen seen{{}, Narrow(Text(form_)), Narrow(Text(label_)), IsChecked(upperCase_)};
        // With Red and Blue both checked this gives "Red, Blue", which equals no single choice, so
        // the comparison fails.
        for (std::size_t i = 0; i < Choices.size(); ++i)
            if (IsChecked(choices_[i]))
                seen.Checked += (seen.Checked.empty() ? "" : ", ") + std::string(Choices[i]);
        return seen;
    }

    HWND group_ = nullptr, label_ = nullptr, upperCase_ = nullptr, show_ = nullptr, clear_ = nullptr;
    HWND choices_[3] = {};
};

TEST_F(ColoursWindow, OpensAtItsPlaceWithItsCaptionAndGreenChosen) {
    EXPECT_EQ(PlacementOf(form_), (Placement{FormLeft, FormTop, ClientWidth, ClientHeight}));
    // Seen's comparison with Shown also demands the label "Chosen: Green" and the box unchecked.
    EXPECT_EQ(State(), AtStart);
    EXPECT_EQ(VisibleTopLevelWindows(program_->Id()).size(), 1u) << "another window or dialog is shown";
}

TEST_F(ColoursWindow, HoldsTheGroupWithItsChoicesOneBelowTheOtherTheLabelTheBoxAndTheButtons) {
    // ElementsAre compares order as well as content; the empty text is the group's.
    EXPECT_THAT(Texts(Children(form_)),
                ElementsAre(L"", Wide(AtStartLabel), Wide(UpperCaseBox), Wide(Buttons[0]), Wide(Buttons[1])));
    EXPECT_EQ(ButtonType(group_), BS_GROUPBOX);
    EXPECT_EQ(ClassName(label_), L"Static");
    // Either style passes, whether the button class or the program turns the check over.
    EXPECT_THAT(ButtonType(upperCase_), AnyOf(BS_CHECKBOX, BS_AUTOCHECKBOX));
    EXPECT_THAT(Texts(Children(group_)), ElementsAre(Wide(Choices[0]), Wide(Choices[1]), Wide(Choices[2])));
    for (HWND choice : choices_)
        EXPECT_THAT(ButtonType(choice), AnyOf(BS_RADIOBUTTON, BS_AUTORADIOBUTTON));
    for (HWND button : {show_, clear_})
        EXPECT_THAT(ButtonType(button), AnyOf(BS_PUSHBUTTON, BS_DEFPUSHBUTTON));

    // Each choice within the group's frame, and below the one before it.
    const RECT group = ScreenRect(group_);
    for (std::size_t i = 0; i < Choices.size(); ++i) {
        SCOPED_TRACE(Choices[i]);
        const RECT choice = ScreenRect(choices_[i]);
        EXPECT_GT(choice.left, group.left);
        EXPECT_LT(choice.right, group.right);
        EXPECT_GT(choice.top, group.top);
        EXPECT_LT(choice.bottom, group.bottom);
        // Neighbours may touch but not overlap: a RECT's bottom lies just outside it, so it may
        // equal the next top.
        if (i > 0) {
            EXPECT_LE(ScreenRect(choices_[i - 1]).bottom, choice.top);
        }
    }
}

class ColoursWindowScenario : public cases::ScenarioTest<ColoursWindow, decltype(Scenarios)> {};
TEST_P(ColoursWindowScenario, ShowsWhatEachStepLeadsTo) { cases::PlayScenario(*this, GetParam()); }
// Each row of Scenarios becomes a test of its own, so a new row needs no change here.
INSTANTIATE_TEST_SUITE_P(Table, ColoursWindowScenario, ::testing::ValuesIn(Scenarios), cases::ScenarioName);

}  // namespace
}  // namespace blackbox
