#pragma once

// The words every program's table of black-box cases is written in: what a
// user does, and what the window must show after it. Each table says what its
// own window shows (the State of its steps); the drivers turn the actions
// into real input, and scenario_test.h plays the steps.

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace cases {

// One thing the user does: a click on the control with this caption, or a
// key pressed (with Shift or Ctrl held, where the name says so).
enum class Action {
    Click,
    Tab,
    ShiftTab,
    CtrlTab,
    Space,
    Enter,
    Up,
    Down,
    CtrlUp,
    CtrlDown,
    CtrlLeft,
    CtrlRight
};

// The key an action presses, whatever the platform calls it, and the
// modifiers held; a click presses none.
enum class Key { Tab, Space, Enter, Up, Down, Left, Right };
struct Keystroke {
    Key Pressed;
    bool Shift = false, Control = false;
};

constexpr std::optional<Keystroke> KeystrokeOf(Action action) {
    switch (action) {
        case Action::Click:
            break;
        case Action::Tab:
            return Keystroke{Key::Tab};
        case Action::ShiftTab:
            return Keystroke{Key::Tab, true};
        case Action::CtrlTab:
            return Keystroke{Key::Tab, false, true};
        case Action::Space:
            return Keystroke{Key::Space};
        case Action::Enter:
            return Keystroke{Key::Enter};
        case Action::Up:
            return Keystroke{Key::Up};
        case Action::Down:
            return Keystroke{Key::Down};
        case Action::CtrlUp:
            return Keystroke{Key::Up, false, true};
        case Action::CtrlDown:
            return Keystroke{Key::Down, false, true};
        case Action::CtrlLeft:
            return Keystroke{Key::Left, false, true};
        case Action::CtrlRight:
            return Keystroke{Key::Right, false, true};
    }
    return std::nullopt;
}

// An action and what the window must show after it: its State, the control
// holding the focus, or both. Input is handled in order, so once a later
// step shows its effect, the steps before it have been handled too.
template <class State>
struct Step {
    Action Do;
    std::string_view On = {};
    std::optional<State> Then = {};
    std::string_view Focus = {};
};

template <class State>
struct Scenario {
    std::string_view Name;
    // The focus as the window opens, before the first step.
    std::string_view StartFocus;
    std::span<const Step<State>> Steps;
    // What the window shows as it opens, where the table says.
    std::optional<State> Start = {};
    friend void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.Name; }
};

}  // namespace cases
