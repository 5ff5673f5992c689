// The Windows program's window under Wine, driven from outside with real
// mouse clicks and keys, case by case from the table the native suite reads too.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "colours_cases.h"
#include "desktop.h"
#include "scenario.h"

namespace blackbox {
namespace {

using namespace colours_cases;
using ::testing::AnyOf;
using ::testing::ElementsAre;

std::wstring Wide(std::string_view text) { return {text.begin(), text.end()}; }
std::string Narrow(const std::wstring& text) { return {text.begin(), text.end()}; }

std::vector<std::wstring> Texts(const std::vector<HWND>& windows) {
    std::vector<std::wstring> texts;
    for (HWND window : windows)
        texts.push_back(Text(window));
    return texts;
}

LONG ButtonType(HWND window) { return GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK; }

class ColoursWindow : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::make_unique<Process>(ProgramPath("COLOURS_EXE"));
        form_ = WaitForTopLevelWindow(program_->Id(), L"", Wide(FormCaption));
        ASSERT_NE(form_, nullptr) << "no window captioned Colours appeared";
        for (std::size_t i = 0; i < Choices.size(); ++i)
            choices_[i] = FindDescendant(form_, Wide(Choices[i]));
        show_ = FindDescendant(form_, Wide(ShowButton));
        clear_ = FindDescendant(form_, Wide(ClearButton));
        ASSERT_TRUE(choices_[0] && choices_[1] && choices_[2] && show_ && clear_) << "a control is missing";
        group_ = GetParent(choices_[0]);
    }

    void TearDown() override {
        if (program_->Running() && IsWindow(form_)) {
            PostMessageW(form_, WM_CLOSE, 0, 0);
            program_->WaitForExit(5s);
        }
    }

public:
    Seen State() const {
        Seen seen{{}, Narrow(Text(form_))};
        for (std::size_t i = 0; i < Choices.size(); ++i)
            if (IsChecked(choices_[i]))
                seen.Checked += (seen.Checked.empty() ? "" : ", ") + std::string(Choices[i]);
        return seen;
    }

    ::testing::AssertionResult Reaches(const Shown& expected) const {
        if (WaitUntil([&] { return State() == expected; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected " << expected << ", still " << State();
    }

    ::testing::AssertionResult FocusReaches(HWND expected) const {
        if (WaitUntil([&] { return IsWithin(FocusedWindow(form_), expected); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the focus did not reach " << Narrow(Text(expected))
                                             << "; it is on " << Narrow(Text(FocusedWindow(form_)));
    }

    HWND Control(std::string_view caption) const {
        for (HWND control : {choices_[0], choices_[1], choices_[2], show_, clear_})
            if (Text(control) == Wide(caption)) return control;
        throw std::invalid_argument("no control " + std::string(caption));
    }

    void Perform(const Step& step) const {
        switch (step.Do) {
            case Action::Click:
                return Click(Control(step.On));
            case Action::Tab:
                return PressKey(VK_TAB);
            case Action::ShiftTab:
                return PressKey(VK_TAB, true);
            case Action::Space:
                return PressKey(VK_SPACE);
            case Action::Enter:
                return PressKey(VK_RETURN);
            case Action::Up:
                return PressKey(VK_UP);
            case Action::Down:
                return PressKey(VK_DOWN);
        }
    }

    std::unique_ptr<Process> program_;
    HWND form_ = nullptr, group_ = nullptr, show_ = nullptr, clear_ = nullptr;
    HWND choices_[3] = {};
};

TEST_F(ColoursWindow, OpensAtItsPlaceWithItsCaptionAndGreenChosen) {
    const RECT window = ScreenRect(form_);
    EXPECT_EQ(window.left, FormLeft);
    EXPECT_EQ(window.top, FormTop);
    RECT client{};
    GetClientRect(form_, &client);
    EXPECT_EQ(client.right, ClientWidth);
    EXPECT_EQ(client.bottom, ClientHeight);
    EXPECT_EQ(State(), AtStart);
    EXPECT_EQ(VisibleTopLevelWindows(program_->Id()).size(), 1u) << "another window or dialog is shown";
}

TEST_F(ColoursWindow, HoldsTheGroupWithItsChoicesOneBelowTheOtherAndTheButtons) {
    EXPECT_THAT(Texts(Children(form_)), ElementsAre(L"", Wide(Buttons[0]), Wide(Buttons[1])));
    EXPECT_EQ(ButtonType(group_), BS_GROUPBOX);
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
        if (i > 0) {
            EXPECT_LE(ScreenRect(choices_[i - 1]).bottom, choice.top);
        }
    }
}

class ColoursWindowScenario : public ColoursWindow, public ::testing::WithParamInterface<Scenario> {};

TEST_P(ColoursWindowScenario, ShowsWhatEachStepLeadsTo) { PlayScenario(*this, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, ColoursWindowScenario, ::testing::ValuesIn(Scenarios),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace blackbox
