#pragma once

// Plays one scenario of colours_cases.h against the window. A suite's
// fixture says how it acts and how it looks:
//   Control(caption)        the control with that caption
//   Perform(step)           the step's action, as real input
//   FocusReaches(control)   an AssertionResult, waiting until the focus is in it
//   Reaches(shown)          an AssertionResult, waiting until the window shows it

#include <gtest/gtest.h>

#include <string>

#include "colours_cases.h"

namespace colours_cases {

template <class Window>
void PlayScenario(Window& window, const Scenario& scenario) {
    ASSERT_TRUE(window.Reaches(AtStart));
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

}  // namespace colours_cases
