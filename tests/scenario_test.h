#pragma once

// Plays one scenario of program_cases.h against the program's window. A
// suite's fixture says how it acts and how it looks:
//   Control(caption)        the control with that caption
//   Perform(step)           the step's action, as real input
//   FocusReaches(control)   an AssertionResult, waiting until the focus is in it
//   Reaches(state)          an AssertionResult, waiting until the group shows it
// and, for closing it:
//   RequestClose()          what the title bar's close box sends
//   ExpectOnlyTheWindow()   an expectation that the program shows no other window
//   ExitStatus()            the program's exit status, or nothing while it runs

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "program_cases.h"
#include "wait_until.h"

namespace program_cases {

template <class Window>
void PlayScenario(Window& window, const Scenario& scenario) {
    ASSERT_TRUE(window.FocusReaches(window.Control(scenario.StartFocus)));
    int number = 0;
    for (const Step& step : scenario.Steps) {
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

// A window closed with a choice made ends the program as closed, with no
// other window or dialog shown on the way out.
template <class Window>
void PlayClosing(Window& window) {
    window.Perform({Action::Click, Red});
    ASSERT_TRUE(window.Reaches(EnabledRed));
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

}  // namespace program_cases
