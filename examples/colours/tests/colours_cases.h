#pragma once

// What the colours window shows and how it answers a user, as one table that
// both black-box suites read: the Windows build under Wine and the native
// build through the accessibility bus. Each suite only knows how to act and
// how to look; the cases are here.

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cases_common.h"

namespace colours_cases {

// The window as it opens: where it stands, its client size, its caption.
inline constexpr std::string_view FormCaption = "Colours";
inline constexpr int FormLeft = 350, FormTop = 216, ClientWidth = 260, ClientHeight = 232;

// The controls by caption; the group itself has none, and the label's
// changes. "Upper case" is the check box.
inline constexpr std::string_view ShowButton = "Show", ClearButton = "Clear", UpperCaseBox = "Upper case";
inline constexpr std::string_view Red = "Red", Green = "Green", Blue = "Blue";
// The group's choices, top to bottom, and the buttons in creation order.
inline constexpr std::array Choices{Red, Green, Blue};
inline constexpr std::array Buttons{ShowButton, ClearButton};
// The captions in capitals, as "Upper case" shows them.
inline constexpr std::string_view UpperFormCaption = "COLOURS", UpperRed = "RED", UpperGreen = "GREEN";

// What the label says while `checked` is chosen (empty for none).
inline std::string ChoiceText(std::string_view checked) {
    return checked.empty() ? "Nothing chosen" : "Chosen: " + std::string(checked);
}
inline const std::string AtStartLabel = ChoiceText(Green);

// What the window must show: the checked choice (empty for none), its
// caption and whether "Upper case" is checked. The label must say what is
// chosen.
struct Shown {
    std::string_view Checked;
    std::string_view Caption;
    bool UpperCase = false;
};

// What a suite reads off the window: every checked choice, joined by ", ",
// so that two checked at once never pass for one.
struct Seen {
    std::string Checked;
    std::string Caption;
    std::string Label;
    bool UpperCase = false;
    bool operator==(const Shown& expected) const {
        return Checked == expected.Checked && Caption == expected.Caption &&
               Label == ChoiceText(expected.Checked) && UpperCase == expected.UpperCase;
    }
    friend std::ostream& operator<<(std::ostream& out, const Seen& s) {
        return out << "{checked \"" << s.Checked << "\", caption \"" << s.Caption << "\", label \"" << s.Label
                   << "\", upper case " << (s.UpperCase ? "on" : "off") << "}";
    }
};
inline std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << Seen{std::string(s.Checked), std::string(s.Caption), ChoiceText(s.Checked), s.UpperCase};
}

inline constexpr Shown AtStart{Green, FormCaption};

// The table's words (cases_common.h), with what the window shows as what a
// step shows. A step that shows what was there already is proven by the one
// after it.
using cases::Action;
using Step = cases::Step<Shown>;
using Scenario = cases::Scenario<Shown>;

namespace steps {
using enum Action;

inline constexpr Step ShowPutsTheChoiceInTheCaption[] = {
    {Click, ShowButton, Shown{Green, Green}, ShowButton},
    // A choice alone leaves the caption as it is, until Show.
    {Click, Red, Shown{Red, Green}, Red},
    {Click, ShowButton, Shown{Red, Red}},
    {Click, Blue, Shown{Blue, Red}},
    {Click, ShowButton, Shown{Blue, Blue}},
};

inline constexpr Step ClearTakesTheChoiceAndTheCaptionBack[] = {
    {Click, Red, Shown{Red, FormCaption}},
    {Click, ShowButton, Shown{Red, Red}},
    {Click, ClearButton, Shown{{}, FormCaption}, ClearButton},
    // Show with nothing chosen keeps the window's own caption; the next step proves it.
    {Click, ShowButton},
    // A choice can be made again after clearing.
    {Click, Green, Shown{Green, FormCaption}},
    {Click, ShowButton, Shown{Green, Green}},
    {Click, ClearButton, Shown{{}, FormCaption}},
};

// A click on the box or its caption turns it over, and the caption with it,
// whatever the caption says; the label follows the choice alone.
inline constexpr Step UpperCaseTurnsTheCaption[] = {
    {Click, UpperCaseBox, Shown{Green, UpperFormCaption, true}, UpperCaseBox},
    {Click, Red, Shown{Red, UpperFormCaption, true}},
    {Click, ShowButton, Shown{Red, UpperRed, true}},
    {Click, UpperCaseBox, Shown{Red, Red, false}},
    {Click, ClearButton, Shown{{}, FormCaption}},
    {Click, UpperCaseBox, Shown{{}, UpperFormCaption, true}},
};

// The label is no stop: Tab goes from the group to the box.
inline constexpr Step TheKeyboardDoesTheSame[] = {
    {Down, {}, Shown{Blue, FormCaption}, Blue},
    {Up, {}, Shown{Green, FormCaption}, Green},
    {Tab, {}, std::nullopt, UpperCaseBox},
    {Space, {}, Shown{Green, UpperFormCaption, true}},
    {Tab, {}, std::nullopt, ShowButton},
    {Space, {}, Shown{Green, UpperGreen, true}},
    {Tab, {}, std::nullopt, ClearButton},
    {Enter, {}, Shown{{}, UpperFormCaption, true}},
    {ShiftTab, {}, std::nullopt, ShowButton},
    {ShiftTab, {}, std::nullopt, UpperCaseBox},
    {Space, {}, Shown{{}, FormCaption}},
    // With nothing chosen the group's stop is its first choice, and reaching it chooses nothing.
    {ShiftTab, {}, Shown{{}, FormCaption}, Red},
    {Down, {}, Shown{Green, FormCaption}, Green},
};
}  // namespace steps

inline constexpr Scenario Scenarios[] = {
    // The group is the first stop, and its chosen choice takes the focus.
    {"ShowPutsTheChosenColourInTheCaption", Green, steps::ShowPutsTheChoiceInTheCaption, AtStart},
    {"ClearTakesTheChoiceAwayAndGivesTheCaptionBack", Green, steps::ClearTakesTheChoiceAndTheCaptionBack,
     AtStart},
    {"UpperCaseTurnsTheCaptionAndTheLabelFollowsTheChoice", Green, steps::UpperCaseTurnsTheCaption, AtStart},
    {"TheKeyboardChoosesShowsAndClears", Green, steps::TheKeyboardDoesTheSame, AtStart},
};

}  // namespace colours_cases
