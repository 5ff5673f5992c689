#pragma once

// Plays a program's table of cases (cases_common.h) against its window, for
// the black-box suites of every program and build. A suite's fixture says
// how it acts and how it looks:
//   Control(caption)        the control with that caption
//   Perform(step)           the step's action, as real input
//   FocusReaches(control)   an AssertionResult, waiting until the focus is in it
//   Reaches(state)          an AssertionResult, waiting until the window shows it
// and, for closing it:
//   RequestClose()          what the title bar's close box sends
//   ExpectOnlyTheWindow()   an expectation that the program shows no other window
//   ExitStatus()            the program's exit status, or nothing while it runs

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "cases_common.h"
#include "expected_status.h"
#include "wait_until.h"

namespace cases {

// Waits until `look()` shows `expected`; a failure tells what it shows instead.
template <class Look, class Expected>
::testing::AssertionResult ShowsInTime(Look look, const Expected& expected) {
    if (wait_until::WaitUntil([&] { return look() == expected; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", still " << look();
}

template <class Window, class State>
void PlayScenario(Window& window, const Scenario<State>& scenario) {
    if (scenario.Start) {
        ASSERT_TRUE(window.Reaches(*scenario.Start));
    }
    ASSERT_TRUE(window.FocusReaches(window.Control(scenario.StartFocus)));
    int number = 0;
    for (const Step<State>& step : scenario.Steps) {
        SCOPED_TRACE("step " + std::to_string(++number));
        window.Perform(step);
        if (!step.Focus.empty()) {
            ASSERT_TRUE(window.FocusReaches(window.Control(step.Focus)));
        }
        if (step.Then) {
            ASSERT_TRUE(window.Reaches(*step.Then));
        }
    }
}

// A window closed once `choice` has shown what it leads to ends the program
// as closed, with no other window or dialog shown on the way out.
template <class Window, class State>
void PlayClosing(Window& window, const Step<State>& choice) {
    ASSERT_TRUE(choice.Then.has_value()) << "the choice must say what it shows";
    window.Perform(choice);
    ASSERT_TRUE(window.Reaches(*choice.Then));
    window.RequestClose();
    std::optional<int> status;
    const bool exited = wait_until::WaitUntil([&] {
        window.ExpectOnlyTheWindow();
        status = window.ExitStatus();
        return status.has_value();
    });
    ASSERT_TRUE(exited) << "the program still runs after its window was closed";
    EXPECT_EQ(*status, expected_status::Closed);
}

}  // namespace cases

// The fixture of a table's scenarios, one test each, on the fixture `Window`:
//   class Suite : public cases::ScenarioTest<Window, decltype(Scenarios)> {};
//   TEST_P(Suite, ShowsWhatEachStepLeadsTo) { cases::PlayScenario(*this, GetParam()); }
//   INSTANTIATE_TEST_SUITE_P(Table, Suite, ::testing::ValuesIn(Scenarios), cases::ScenarioName);
namespace cases {
template <class Window, class Table>
class ScenarioTest
    : public Window,
      public ::testing::WithParamInterface<std::remove_cvref_t<decltype(std::declval<Table&>()[0])>> {};

// A test's name: its scenario's.
inline constexpr auto ScenarioName = [](const auto& info) { return std::string(info.param.Name); };
}  // namespace cases
