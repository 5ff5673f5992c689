// The native program's window, seen through the accessibility bus and driven
// with real X input, case by case from the table the Wine suite reads too.

#include <X11/keysym.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "colours_cases.h"
#include "desktop.h"
#include "scenario.h"

namespace native {
namespace {

using namespace colours_cases;
using ::testing::ElementsAre;

std::vector<std::string> Names(const std::vector<Accessible>& objects) {
    std::vector<std::string> names;
    for (const Accessible& object : objects)
        names.push_back(object.Name());
    return names;
}

std::vector<AtspiRole> Roles(const std::vector<Accessible>& objects) {
    std::vector<AtspiRole> roles;
    for (const Accessible& object : objects)
        roles.push_back(object.Role());
    return roles;
}

class ColoursWindow : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::make_unique<Process>(ProgramPath("COLOURS_EXE"));
        application_ = WaitForApplication(program_->Id());
        ASSERT_TRUE(application_) << "the program did not appear on the accessibility bus";
        ASSERT_TRUE(WaitUntil([&] {
            return (form_ = FindDescendant(application_, FormCaption, ATSPI_ROLE_FRAME));
        })) << "no window named Colours appeared";
        // The group has no name: it is the form's child that holds the choices.
        for (const Accessible& child : form_.Children())
            if (FindDescendant(child, Red, ATSPI_ROLE_RADIO_BUTTON)) group_ = child;
        for (std::size_t i = 0; i < Choices.size(); ++i)
            choices_[i] = FindDescendant(group_, Choices[i], ATSPI_ROLE_RADIO_BUTTON);
        show_ = FindDescendant(form_, ShowButton, ATSPI_ROLE_PUSH_BUTTON);
        clear_ = FindDescendant(form_, ClearButton, ATSPI_ROLE_PUSH_BUTTON);
        ASSERT_TRUE(group_ && choices_[0] && choices_[1] && choices_[2] && show_ && clear_)
            << "a control is missing";
        window_ = desktop_.FindWindow(program_->Id(), std::string(FormCaption));
        ASSERT_NE(window_, 0u) << "no X window titled Colours";
    }

    void TearDown() override {
        if (program_->Running()) {
            desktop_.RequestClose(window_);
            program_->WaitForExit(5s);
        }
    }

public:
    Seen State() const {
        Seen seen{{}, form_.Name()};
        for (std::size_t i = 0; i < Choices.size(); ++i)
            if (choices_[i].Has(ATSPI_STATE_CHECKED))
                seen.Checked += (seen.Checked.empty() ? "" : ", ") + std::string(Choices[i]);
        return seen;
    }

    ::testing::AssertionResult Reaches(const Shown& expected) const {
        if (WaitUntil([&] { return State() == expected; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected " << expected << ", still " << State();
    }

    ::testing::AssertionResult FocusReaches(const Accessible& expected) const {
        if (WaitUntil([&] { return HoldsFocus(expected); })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the focus did not reach \"" << expected.Name()
                                             << "\"; it is on \"" << FocusedDescendant(form_).Name() << "\"";
    }

    const Accessible& Control(std::string_view caption) const {
        for (const Accessible* control : {&choices_[0], &choices_[1], &choices_[2], &show_, &clear_})
            if (control->Name() == caption) return *control;
        throw std::invalid_argument("no control " + std::string(caption));
    }

    void Perform(const Step& step) {
        switch (step.Do) {
            case Action::Click:
                return desktop_.Click(Control(step.On));
            case Action::Tab:
                return desktop_.PressKey(XK_Tab);
            case Action::ShiftTab:
                return desktop_.PressKey(XK_Tab, {.Shift = true});
            case Action::Space:
                return desktop_.PressKey(XK_space);
            case Action::Enter:
                return desktop_.PressKey(XK_Return);
            case Action::Up:
                return desktop_.PressKey(XK_Up);
            case Action::Down:
                return desktop_.PressKey(XK_Down);
        }
    }

    Desktop desktop_;
    std::unique_ptr<Process> program_;
    Accessible application_, form_, group_, show_, clear_;
    Accessible choices_[3];
    Window window_ = 0;
};

TEST_F(ColoursWindow, OpensAtItsPlaceWithItsCaptionAndGreenChosen) {
    EXPECT_EQ(form_.Extents(), (ScreenRect{FormLeft, FormTop, ClientWidth, ClientHeight}));
    EXPECT_EQ(State(), AtStart);
    EXPECT_THAT(Roles(application_.Children()), ElementsAre(ATSPI_ROLE_FRAME)) << "another window or dialog";
}

TEST_F(ColoursWindow, HoldsTheGroupWithItsChoicesOneBelowTheOtherAndTheButtons) {
    EXPECT_THAT(Names(form_.Children()), ElementsAre("", Buttons[0], Buttons[1]));
    EXPECT_THAT(Roles(form_.Children()),
                ElementsAre(ATSPI_ROLE_PANEL, ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_PUSH_BUTTON));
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
        if (i > 0) {
            EXPECT_LE(choices_[i - 1].Extents().Bottom(), choice.Top);
        }
    }
}

class ColoursWindowScenario : public ColoursWindow, public ::testing::WithParamInterface<Scenario> {};

TEST_P(ColoursWindowScenario, ShowsWhatEachStepLeadsTo) { PlayScenario(*this, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, ColoursWindowScenario, ::testing::ValuesIn(Scenarios),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace native
