#pragma once

// What the program shows and how it answers a user, as one table that the
// black-box tests of every build read: the Windows build under Wine and the
// native build through the accessibility bus. Each suite only knows how to
// act and how to look; the cases are here.

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

#include "cases_common.h"
#include "expected_status.h"

namespace program_cases {

// The main window as it opens: where it stands, its client size, its caption.
inline constexpr std::string_view FormCaption = "Form1";
inline constexpr int FormLeft = 350, FormTop = 216, ClientWidth = 320, ClientHeight = 240;

// The controls by caption.
inline constexpr std::string_view DisableButton = "Enabled=false";
inline constexpr std::string_view EnableButton = "Enabled=true";
inline constexpr std::string_view Group = "Radiogroup1";
inline constexpr std::string_view Blue = "Blue";
inline constexpr std::string_view Red = "Red";
// The form's children in creation order, which is their sibling order; the
// group's choices, top to bottom.
inline constexpr std::array FormChildren{DisableButton, Group, EnableButton};
inline constexpr std::array GroupChildren{Blue, Red};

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

inline constexpr GroupState EnabledNone{true, true, true, false, false};
inline constexpr GroupState EnabledBlue{true, true, true, true, false};
inline constexpr GroupState EnabledRed{true, true, true, false, true};
inline constexpr GroupState DisabledNone{false, false, false, false, false};
inline constexpr GroupState DisabledRed{false, false, false, false, true};

// The table's words (cases_common.h), with the group's state as what a step
// shows. A step's focus on the group holds for either of its choices.
using cases::Action;
using Step = cases::Step<GroupState>;
using Scenario = cases::Scenario<GroupState>;

namespace steps {
using enum Action;

inline constexpr Step ChoicesExcludeEachOther[] = {
    // "Enabled=true" on an enabled group changes nothing: the click after it still selects.
    {Click, EnableButton},
    {Click, Blue, EnabledBlue, Blue},
    // Clicking the chosen one again keeps it chosen.
    {Click, Blue},
    {Click, EnableButton, EnabledBlue, EnableButton},
    {Click, Red, EnabledRed},
    {Click, Blue, EnabledBlue},
};

inline constexpr Step DisablingKeepsTheSelection[] = {
    {Click, Red, EnabledRed},
    {Click, DisableButton, DisabledRed},
    // A second "Enabled=false" and a click on a disabled choice change
    // nothing: one "Enabled=true" brings the group back, still with "Red".
    {Click, DisableButton},
    {Click, Blue},
    {Click, EnableButton, EnabledRed},
    // The choices respond again.
    {Click, Blue, EnabledBlue},
    {Click, Red, EnabledRed},
};

inline constexpr Step TabOrderFollowsTheGroupsState[] = {
    {Tab, {}, std::nullopt, Group},
    {Tab, {}, std::nullopt, EnableButton},
    {ShiftTab, {}, std::nullopt, Group},
    {ShiftTab, {}, std::nullopt, DisableButton},
    // Space clicks the focused button; the group then drops out of the order.
    {Space, {}, DisabledNone},
    {Tab, {}, std::nullopt, EnableButton},
    {ShiftTab, {}, std::nullopt, DisableButton},
    // Enter clicks the focused button too, and the group is a stop again.
    {Tab, {}, std::nullopt, EnableButton},
    {Enter, {}, EnabledNone},
    {ShiftTab, {}, std::nullopt, Group},
};

inline constexpr Step ArrowKeysMoveTheChoice[] = {
    {Click, Red, EnabledRed, Red},
    {Up, {}, EnabledBlue, Blue},
    {Down, {}, EnabledRed, Red},
    // Tab leaves the group for the next button, Shift+Tab comes back to the choice.
    {Tab, {}, std::nullopt, EnableButton},
    {ShiftTab, {}, std::nullopt, Red},
};

inline constexpr Step CtrlHeldMovesNothing[] = {
    // Once the plain Tab after it has moved the focus one stop on, Ctrl+Tab
    // has been handled, and did not move it.
    {CtrlTab},
    {Tab, {}, std::nullopt, Blue},
    {Click, Red, EnabledRed, Red},
    {CtrlUp},
    {CtrlDown},
    {CtrlLeft},
    {CtrlRight},
    {Tab, {}, EnabledRed, EnableButton},
};
}  // namespace steps

inline constexpr Scenario Scenarios[] = {
    {"ChoicesExcludeEachOtherAndStaySelected", DisableButton, steps::ChoicesExcludeEachOther},
    {"DisablingKeepsTheSelectionAndIgnoresTheChoicesUntilEnabledAgain", DisableButton,
     steps::DisablingKeepsTheSelection},
    {"TabOrderRunsThroughTheGroupOnlyWhileItIsEnabled", DisableButton, steps::TabOrderFollowsTheGroupsState},
    {"ArrowKeysMoveTheChoiceInsideTheGroup", DisableButton, steps::ArrowKeysMoveTheChoice},
    {"TabAndTheArrowsWithCtrlHeldMoveNothing", DisableButton, steps::CtrlHeldMovesNothing},
};

// The program built without its window's description: the error box.
inline constexpr std::string_view NoFormTitle = "radiogroup-noform";
inline constexpr std::string_view NoFormText =
    "Form resource TForm1 not found. For resourceless forms CreateNew constructor must be used. "
    "See the global variable RequireDerivedFormResource.\n"
    "\n"
    "Press OK to ignore and risk data corruption.\n"
    "Press Cancel to kill the program.";
inline constexpr std::string_view OkCaption = "OK", CancelCaption = "Cancel";

// The program given, unchecked, a description without its radio group
// (tests/missing_object.form): its start-up fails, before a handler could
// meet the field left null.
inline constexpr std::string_view MissingObjectTitle = "radiogroup-missing-object";
inline constexpr std::string_view MissingObjectText =
    "class TForm1 has a published field Radiogroup1 (a TRadioGroup) that no object of the description "
    "fills (in Form1, at byte offset 4).\n"
    "\n"
    "Press OK to ignore and risk data corruption.\n"
    "Press Cancel to kill the program.";

// The builds whose start-up fails with the error box, and what it says.
struct StartupFailureCase {
    std::string_view Name;
    const char* ProgramVariable;  // names the executable in the tests' environment
    std::string_view Title, Text;
    friend void PrintTo(const StartupFailureCase& failure, std::ostream* out) { *out << failure.Name; }
};
inline constexpr StartupFailureCase StartupFailures[] = {
    {"NoForm", "RADIOGROUP_NOFORM_EXE", NoFormTitle, NoFormText},
    {"MissingObject", "RADIOGROUP_MISSING_OBJECT_EXE", MissingObjectTitle, MissingObjectText},
};

struct Answer {
    std::string_view Button;
    int ExitStatus;
    friend void PrintTo(const Answer& answer, std::ostream* out) { *out << answer.Button; }
};
inline constexpr Answer StartupAnswers[] = {
    {OkCaption, expected_status::FailedStartUp},
    {CancelCaption, expected_status::FailedStartUp},
};

// A start-up failure test's name: the build's, then the answer's button.
inline constexpr auto FailureAndAnswerName = [](const auto& info) {
    return std::string(std::get<0>(info.param).Name) + "_" + std::string(std::get<1>(info.param).Button);
};

}  // namespace program_cases
