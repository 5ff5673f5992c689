// The program's window, driven from outside with real mouse clicks and keys.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "desktop.h"
#include "expected_status.h"

namespace blackbox {
namespace {

using ::testing::ElementsAre;

// What the user can see of the radio group.
struct GroupState {
    bool GroupEnabled, BlueEnabled, RedEnabled, BlueChecked, RedChecked;
    friend bool operator==(const GroupState&, const GroupState&) = default;
    friend std::ostream& operator<<(std::ostream& out, const GroupState& s) {
        return out << "{group " << (s.GroupEnabled ? "enabled" : "disabled") << ", Blue "
                   << (s.BlueEnabled ? "enabled" : "disabled") << (s.BlueChecked ? " checked" : "")
                   << ", Red " << (s.RedEnabled ? "enabled" : "disabled") << (s.RedChecked ? " checked" : "")
                   << "}";
    }
};

constexpr GroupState EnabledNone{true, true, true, false, false};
constexpr GroupState EnabledBlue{true, true, true, true, false};
constexpr GroupState EnabledRed{true, true, true, false, true};
constexpr GroupState DisabledRed{false, false, false, false, true};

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
        form_ = WaitForTopLevelWindow(program_->Id(), L"", L"Form1");
        ASSERT_NE(form_, nullptr) << "no window captioned Form1 appeared";
        disable_ = FindDescendant(form_, L"Enabled=false");
        enable_ = FindDescendant(form_, L"Enabled=true");
        group_ = FindDescendant(form_, L"Radiogroup1");
        blue_ = FindDescendant(form_, L"Blue");
        red_ = FindDescendant(form_, L"Red");
        ASSERT_TRUE(disable_ && enable_ && group_ && blue_ && red_) << "a control is missing";
    }

    void TearDown() override {
        // Close it as the title bar would; the process is killed if that fails.
        if (program_->Running() && IsWindow(form_)) {
            PostMessageW(form_, WM_CLOSE, 0, 0);
            program_->WaitForExit(5s);
        }
    }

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

    std::unique_ptr<Process> program_;
    HWND form_ = nullptr, disable_ = nullptr, enable_ = nullptr, group_ = nullptr, blue_ = nullptr,
         red_ = nullptr;
};

TEST_F(MainWindow, OpensAtItsPlaceWithItsSizeAndCaption) {
    EXPECT_EQ(Text(form_), L"Form1");
    const RECT window = ScreenRect(form_);
    EXPECT_EQ(window.left, 350);
    EXPECT_EQ(window.top, 216);
    RECT client{};
    GetClientRect(form_, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    EXPECT_EQ(VisibleTopLevelWindows(program_->Id()).size(), 1u) << "another window or dialog is shown";
}

TEST_F(MainWindow, HoldsItsControlsInCreationOrderWithTheChoicesInsideTheGroup) {
    // Sibling order is creation order: Button1, Radiogroup1, Button2.
    EXPECT_THAT(Texts(Children(form_)), ElementsAre(L"Enabled=false", L"Radiogroup1", L"Enabled=true"));
    EXPECT_THAT(Texts(Children(group_)), ElementsAre(L"Blue", L"Red"));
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

TEST_F(MainWindow, ChoicesExcludeEachOtherAndStaySelected) {
    // "Enabled=true" on an enabled group changes nothing: the click after it still selects.
    Click(enable_);
    Click(blue_);
    ASSERT_TRUE(Reaches(EnabledBlue));
    ASSERT_TRUE(FocusReaches(blue_));

    // Clicking the chosen one again keeps it chosen.
    Click(blue_);
    Click(enable_);
    ASSERT_TRUE(FocusReaches(enable_));
    EXPECT_EQ(State(), EnabledBlue);

    Click(red_);
    EXPECT_TRUE(Reaches(EnabledRed));
    Click(blue_);
    EXPECT_TRUE(Reaches(EnabledBlue));
}

TEST_F(MainWindow, DisablingKeepsTheSelectionAndIgnoresTheChoicesUntilEnabledAgain) {
    Click(red_);
    ASSERT_TRUE(Reaches(EnabledRed));

    Click(disable_);
    ASSERT_TRUE(Reaches(DisabledRed));
    EXPECT_TRUE(IsWindowEnabled(disable_));
    EXPECT_TRUE(IsWindowEnabled(enable_));

    // A second "Enabled=false" and a click on a disabled choice change nothing:
    // one "Enabled=true" brings the group back, still with "Red".
    Click(disable_);
    Click(blue_);
    Click(enable_);
    ASSERT_TRUE(Reaches(EnabledRed));

    // The choices respond again.
    Click(blue_);
    EXPECT_TRUE(Reaches(EnabledBlue));
    Click(red_);
    EXPECT_TRUE(Reaches(EnabledRed));

    EXPECT_EQ(Text(group_), L"Radiogroup1");
    EXPECT_EQ(Text(blue_), L"Blue");
    EXPECT_EQ(Text(red_), L"Red");
    EXPECT_EQ(Text(disable_), L"Enabled=false");
    EXPECT_EQ(Text(enable_), L"Enabled=true");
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

TEST_F(MainWindow, TabOrderRunsThroughTheGroupOnlyWhileItIsEnabled) {
    // The window opens with the focus on the first button.
    ASSERT_TRUE(FocusReaches(disable_));
    PressKey(VK_TAB);
    ASSERT_TRUE(FocusReaches(group_));
    PressKey(VK_TAB);
    ASSERT_TRUE(FocusReaches(enable_));
    PressKey(VK_TAB, true);
    ASSERT_TRUE(FocusReaches(group_));
    PressKey(VK_TAB, true);
    ASSERT_TRUE(FocusReaches(disable_));

    // Space clicks the focused button; the group then drops out of the order.
    PressKey(VK_SPACE);
    ASSERT_TRUE(Reaches({false, false, false, false, false}));
    PressKey(VK_TAB);
    ASSERT_TRUE(FocusReaches(enable_));
    PressKey(VK_TAB, true);
    ASSERT_TRUE(FocusReaches(disable_));

    // Enter clicks the focused button too, and the group is a stop again.
    PressKey(VK_TAB);
    ASSERT_TRUE(FocusReaches(enable_));
    PressKey(VK_RETURN);
    ASSERT_TRUE(Reaches(EnabledNone));
    PressKey(VK_TAB, true);
    EXPECT_TRUE(FocusReaches(group_));
}

TEST_F(MainWindow, ArrowKeysMoveTheChoiceInsideTheGroup) {
    Click(red_);
    ASSERT_TRUE(Reaches(EnabledRed));
    ASSERT_TRUE(FocusReaches(red_));
    PressKey(VK_UP);
    ASSERT_TRUE(Reaches(EnabledBlue));
    EXPECT_TRUE(FocusReaches(blue_));
    PressKey(VK_DOWN);
    ASSERT_TRUE(Reaches(EnabledRed));
    EXPECT_TRUE(FocusReaches(red_));

    // Tab leaves the group for the next button, Shift+Tab comes back to the choice.
    PressKey(VK_TAB);
    ASSERT_TRUE(FocusReaches(enable_));
    PressKey(VK_TAB, true);
    EXPECT_TRUE(FocusReaches(red_));
}

TEST_F(MainWindow, TabAndTheArrowsWithCtrlHeldMoveNothing) {
    ASSERT_TRUE(FocusReaches(disable_));
    // Input is handled in order: once the plain Tab after it has moved the
    // focus one stop on, Ctrl+Tab has been handled, and did not move it.
    PressKey(VK_TAB, false, true);
    PressKey(VK_TAB);
    ASSERT_TRUE(FocusReaches(group_));
    EXPECT_TRUE(IsWithin(FocusedWindow(form_), blue_));

    Click(red_);
    ASSERT_TRUE(Reaches(EnabledRed));
    ASSERT_TRUE(FocusReaches(red_));
    for (WORD arrow : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT})
        PressKey(arrow, false, true);
    PressKey(VK_TAB);
    ASSERT_TRUE(FocusReaches(enable_));
    EXPECT_EQ(State(), EnabledRed);
}

TEST_F(MainWindow, TheFocusComesBackWhenTheWindowIsActivatedAgain) {
    Click(red_);
    ASSERT_TRUE(Reaches(EnabledRed));
    ASSERT_TRUE(FocusReaches(red_));

    // Another program's window takes the activation, then ours gets it back.
    // The other one is done starting once its first button has the focus.
    Process other(ProgramPath("RADIOGROUP_EXE"));
    HWND otherForm = WaitForTopLevelWindow(other.Id(), L"", L"Form1");
    ASSERT_NE(otherForm, nullptr);
    HWND otherButton = FindDescendant(otherForm, L"Enabled=false");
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

TEST_F(MainWindow, ClosingEndsTheProcessWithStatusZero) {
    Click(red_);
    ASSERT_TRUE(Reaches(EnabledRed));
    // What the title bar's close box sends.
    PostMessageW(form_, WM_CLOSE, 0, 0);
    std::optional<DWORD> status;
    // No other window or dialog may show up on the way out.
    const bool exited = WaitUntil([&] {
        for (HWND window : VisibleTopLevelWindows(program_->Id()))
            EXPECT_EQ(window, form_) << "a window captioned " << ::testing::PrintToString(Text(window));
        status = program_->WaitForExit(0ms);
        return status.has_value();
    });
    ASSERT_TRUE(exited) << "the program still runs after its window was closed";
    EXPECT_EQ(*status, DWORD{expected_status::Closed});
}

}  // namespace
}  // namespace blackbox
