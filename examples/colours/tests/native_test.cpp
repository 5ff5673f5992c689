// The native program's window, seen through the accessibility bus and driven
// with real X input, case by case from the table the Wine suite reads too.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "colours_cases.h"
#include "desktop.h"
#include "program_window.h"
#include "scenario_test.h"

namespace native {
namespace {

using namespace colours_cases;
using ::testing::ElementsAre;

// Each test gets a freshly opened window. SetUp looks the controls up once and keeps them as
// members, and State() then reads them live, so a test may call it again after any input.
class ColoursWindow : public ProgramWindow<ColoursWindow> {
protected:
    void SetUp() override {
        // ASSERT leaves only SetUp when it fails, but gtest then skips the test body, so no test
        // runs with a control missing.
        ASSERT_TRUE(Open("COLOURS_EXE", FormCaption));
        // The group has no name: it is the form's child that holds the choices.
        for (const Accessible& child : form_.Children())
            if (FindDescendant(child, Red, ATSPI_ROLE_RADIO_BUTTON)) group_ = child;
        // The search starts at the group and not at the form, so a radio button outside it is not
        // taken for a choice.
        for (std::size_t i = 0; i < Choices.size(); ++i)
            choices_[i] = FindDescendant(group_, Choices[i], ATSPI_ROLE_RADIO_BUTTON);
        show_ = FindDescendant(form_, ShowButton, ATSPI_ROLE_PUSH_BUTTON);
        clear_ = FindDescendant(form_, ClearButton, ATSPI_ROLE_PUSH_BUTTON);
        upperCase_ = FindDescendant(form_, UpperCaseBox, ATSPI_ROLE_CHECK_BOX);
        label_ = FindDescendant(form_, AtStartLabel, ATSPI_ROLE_LABEL);
        ASSERT_TRUE(group_ && label_) << "a control is missing";
        ASSERT_TRUE(HasControls({choices_[0], choices_[1], choices_[2], upperCase_, show_, clear_}));
    }

public:
    Seen State() const {
        // Checked starts empty and stays so when no choice is checked.
        Seen seen{{}, form_.Name(), label_.Name(), upperCase_.Has(ATSPI_STATE_CHECKED)};
        // Names are gathered from all the choices instead of stopping at the first. Were two
        // checked at once, both names would appear, joined by a comma, and the comparison with the
        // expected single name would fail.
        for (std::size_t i = 0; i < Choices.size(); ++i)
            if (choices_[i].Has(ATSPI_STATE_CHECKED))
                seen.Checked += (seen.Checked.empty() ? "" : ", ") + std::string(Choices[i]);
        return seen;
    }

    Accessible group_, label_, upperCase_, show_, clear_;
    // choices_[i] belongs to Choices[i]. The loops run to Choices.size(), so the two must keep the
    // same length.
    Accessible choices_[3];
};

TEST_F(ColoursWindow, OpensAtItsPlaceWithItsCaptionAndGreenChosen) {
    EXPECT_EQ(form_.Extents(), (ScreenRect{FormLeft, FormTop, ClientWidth, ClientHeight}));
    EXPECT_EQ(State(), AtStart);
    EXPECT_THAT(Roles(application_.Children()), ElementsAre(ATSPI_ROLE_FRAME)) << "another window or dialog";
}

TEST_F(ColoursWindow, HoldsTheGroupWithItsChoicesOneBelowTheOtherTheLabelTheBoxAndTheButtons) {
    // ElementsAre checks order and number too, so an extra, missing or moved child fails. The
    // empty name is the group's.
    EXPECT_THAT(Names(form_.Children()), ElementsAre("", AtStartLabel, UpperCaseBox, Buttons[0], Buttons[1]));
    EXPECT_THAT(Roles(form_.Children()), ElementsAre(ATSPI_ROLE_PANEL, ATSPI_ROLE_LABEL, ATSPI_ROLE_CHECK_BOX,
                                                     ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_PUSH_BUTTON));
    // The label never takes the focus.
    EXPECT_FALSE(label_.Has(ATSPI_STATE_FOCUSABLE));
    // The counterpart to the label's check: it shows that the focusable state is reported at all.
    EXPECT_TRUE(upperCase_.Has(ATSPI_STATE_FOCUSABLE));
    EXPECT_THAT(Names(group_.Children()), ElementsAre(Choices[0], Choices[1], Choices[2]));

    // Each choice within the group's frame, and below the one before it.
    const ScreenRect group = group_.Extents();
    for (std::size_t i = 0; i < Choices.size(); ++i) {
        SCOPED_TRACE(Choices[i]);
        const ScreenRect choice = choices_[i].Extents();
        EXPECT_GT(choice.Left, group.Left);
        EXPECT_LT(choice.Right(), group.Right());
        EXPECT_GT(choice.Top, group.Top);
        EXPECT_LT(choice.Bottom(), group.Bottom());
        // The first choice has none before it. Touching is allowed: a bottom edge of 40 with the
        // next top at 40 passes.
        if (i > 0) {
            EXPECT_LE(choices_[i - 1].Extents().Bottom(), choice.Top);
        }
    }
}

class ColoursWindowScenario : public cases::ScenarioTest<ColoursWindow, decltype(Scenarios)> {};
TEST_P(ColoursWindowScenario, ShowsWhatEachStepLeadsTo) { cases::PlayScenario(*this, GetParam()); }
// One test for each entry of Scenarios, named by ScenarioName, so a new entry in the table needs
// no code here.
INSTANTIATE_TEST_SUITE_P(Table, ColoursWindowScenario, ::testing::ValuesIn(Scenarios), cases::ScenarioName);

}  // namespace
}  // namespace native
