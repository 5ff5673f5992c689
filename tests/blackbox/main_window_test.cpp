// The program's window, driven from outside with real mouse clicks and keys.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "desktop.h"
#include "program_cases.h"
#include "scenario_test.h"

namespace blackbox {
namespace {

using ::testing::ElementsAre;

using namespace program_cases;

std::wstring Wide(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::wstring> Texts(const std::vector<HWND>& windows) {
    std::vector<std::wstring> texts;
    for (HWND window : windows)
        texts.push_back(Text(window));
    return texts;
}

LONG ButtonType(HWND window) { return GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK; }

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::make_unique<Process>(ProgramPath("RADIOGROUP_EXE"));
        form_ = WaitForTopLevelWindow(program_->Id(), L"", Wide(FormCaption));
        ASSERT_NE(form_, nullptr) << "no window captioned Form1 appeared";
        disable_ = FindDescendant(form_, Wide(DisableButton));
        enable_ = FindDescendant(form_, Wide(EnableButton));
        group_ = FindDescendant(form_, Wide(Group));
        blue_ = FindDescendant(form_, Wide(Blue));
        red_ = FindDescendant(form_, Wide(Red));
        ASSERT_TRUE(disable_ && enable_ && group_ && blue_ && red_) << "a control is missing";
    }

    void TearDown() override {
        // Close it as the title bar would; the process is killed if that fails.
        if (program_->Running() && IsWindow(form_)) {
            PostMessageW(form_, WM_CLOSE, 0, 0);
            program_->WaitForExit(5s);
        }
    }

public:
    // What PlayScenario and the tests act and look with.
    GroupState State() const {
        return {IsWindowEnabled(group_) != FALSE, IsWindowEnabled(blue_) != FALSE,
                IsWindowEnabled(red_) != FALSE, IsChecked(blue_), IsChecked(red_)};
    }

    // Input is handled in order, so once a later action shows its effect the
    // earlier ones have been handled too.
    ::testing::AssertionResult Reaches(const GroupState& expected) const {
        if (WaitUntil([&] { return State() == expected; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected " << expected << ", still " << State();
    }

    ::testing::AssertionResult FocusReaches(HWND expected) const {
        if (WaitUntil([&] { return IsWithin(FocusedWindow(form_), expected); }))
            return ::testing::AssertionSuccess();
        HWND focus = FocusedWindow(form_);
        return ::testing::AssertionFailure()
               << "the focus did not reach \"" << ::testing::PrintToString(Text(expected)) << "\"; it is on "
               << ::testing::PrintToString(Text(focus));
    }

    HWND Control(std::string_view caption) const {
        for (HWND control : {disable_, enable_, group_, blue_, red_})
            if (Text(control) == Wide(caption)) return control;
        throw std::invalid_argument("no control " + std::string(caption));
    }

    // What the title bar's close box sends.
    void RequestClose() const { PostMessageW(form_, WM_CLOSE, 0, 0); }

    void ExpectOnlyTheWindow() const {
        for (HWND window : VisibleTopLevelWindows(program_->Id()))
            EXPECT_EQ(window, form_) << "a window captioned " << ::testing::PrintToString(Text(window));
    }

    std::optional<int> ExitStatus() const {
        if (const std::optional<DWORD> status = program_->WaitForExit(0ms)) return static_cast<int>(*status);
        return std::nullopt;
    }

    // One of the table's actions, as real input.
    void Perform(const Step& step) const {
        switch (step.Do) {
            case Action::Click:
                return Click(Control(step.On));
            case Action::Tab:
                return PressKey(VK_TAB);
            case Action::ShiftTab:
                return PressKey(VK_TAB, true);
            case Action::CtrlTab:
                return PressKey(VK_TAB, false, true);
            case Action::Space:
                return PressKey(VK_SPACE);
            case Action::Enter:
                return PressKey(VK_RETURN);
            case Action::Up:
                return PressKey(VK_UP);
            case Action::Down:
                return PressKey(VK_DOWN);
            case Action::CtrlUp:
                return PressKey(VK_UP, false, true);
            case Action::CtrlDown:
                return PressKey(VK_DOWN, false, true);
            case Action::CtrlLeft:
                return PressKey(VK_LEFT, false, true);
            case Action::CtrlRight:
                return PressKey(VK_RIGHT, false, true);
        }
    }

    std::unique_ptr<Process> program_;
    HWND form_ = nullptr, disable_ = nullptr, enable_ = nullptr, group_ = nullptr, blue_ = nullptr,
         red_ = nullptr;
};

TEST_F(MainWindow, OpensAtItsPlaceWithItsSizeAndCaption) {
    EXPECT_EQ(Text(form_), Wide(FormCaption));
    const RECT window = ScreenRect(form_);
    EXPECT_EQ(window.left, FormLeft);
    EXPECT_EQ(window.top, FormTop);
    RECT client{};
    GetClientRect(form_, &client);
    EXPECT_EQ(client.right, ClientWidth);
    EXPECT_EQ(client.bottom, ClientHeight);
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
    // The other one is done starting once its first button has the focus.
    Process other(ProgramPath("RADIOGROUP_EXE"));
    HWND otherForm = WaitForTopLevelWindow(other.Id(), L"", Wide(FormCaption));
    ASSERT_NE(otherForm, nullptr);
    HWND otherButton = FindDescendant(otherForm, Wide(DisableButton));
    ASSERT_TRUE(WaitUntil([&] {
        return GetForegroundWindow() == otherForm && FocusedWindow(otherForm) == otherButton;
    })) << "the other window did not come to the front";
    ASSERT_TRUE(WaitUntil([&] {
        if (GetForegroundWindow() != form_) SetForegroundWindow(form_);
        return GetForegroundWindow() == form_;
    })) << "the window could not be activated again";
    EXPECT_TRUE(FocusReaches(red_));
    PostMessageW(otherForm, WM_CLOSE, 0, 0);
    other.WaitForExit(5s);
}

TEST_F(MainWindow, ClosingEndsTheProcessWithStatusZero) { PlayClosing(*this); }

class MainWindowScenario : public MainWindow, public ::testing::WithParamInterface<Scenario> {};

TEST_P(MainWindowScenario, ShowsWhatEachStepLeadsTo) { PlayScenario(*this, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, MainWindowScenario, ::testing::ValuesIn(Scenarios),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace blackbox
