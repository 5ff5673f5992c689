#pragma once

// What every program's window suite on the accessibility bus does alike:
// start the program, find its window by caption, close it as the close box
// would when the test is done; and act and look as scenario_test.h asks.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cases_common.h"
#include "desktop.h"
#include "scenario_test.h"

namespace native {

// `Self`, the suite's fixture, finds its controls and says with State() what
// its window shows.
template <class Self>
class ProgramWindow : public ::testing::Test {
protected:
    // Starts the program named by the environment variable `program` and
    // waits for its window, on the bus and as an X window.
    ::testing::AssertionResult Open(const char* program, std::string_view caption) {
        program_ = std::make_unique<Process>(ProgramPath(program));
        application_ = WaitForApplication(program_->Id());
        if (!application_)
            return ::testing::AssertionFailure() << "the program did not appear on the accessibility bus";
        form_ = WaitForFrame(application_, caption);
        if (!form_) return ::testing::AssertionFailure() << "no window named " << caption << " appeared";
        if (!WaitUntil([&] { return (window_ = desktop_.FindWindow(program_->Id(), caption)) != 0; }))
            return ::testing::AssertionFailure() << "no X window titled " << caption;
        return ::testing::AssertionSuccess();
    }

    // The controls Control() finds by caption; fails if one was not found.
    ::testing::AssertionResult HasControls(std::initializer_list<Accessible> controls) {
        controls_.assign(controls);
        for (const Accessible& control : controls_)
            if (!control) return ::testing::AssertionFailure() << "a control is missing";
        return ::testing::AssertionSuccess();
    }

    void TearDown() override {
        if (program_) desktop_.CloseAndWait(*program_, window_);
    }

public:
    template <class Expected>
    ::testing::AssertionResult Reaches(const Expected& expected) const {
        return cases::ShowsInTime([&] { return static_cast<const Self&>(*this).State(); }, expected);
    }

    ::testing::AssertionResult FocusReaches(const Accessible& expected) const {
        if (WaitUntil([&] { return HoldsFocus(expected); })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the focus did not reach \"" << expected.Name()
                                             << "\"; it is on \"" << FocusedDescendant(form_).Name() << "\"";
    }

    const Accessible& Control(std::string_view caption) const {
        for (const Accessible& control : controls_)
            if (control.Name() == caption) return control;
        throw std::invalid_argument("no control " + std::string(caption));
    }

    template <class State>
    void Perform(const cases::Step<State>& step) {
        desktop_.Act(step.Do, step.Do == cases::Action::Click ? Control(step.On) : Accessible{});
    }

    void RequestClose() { desktop_.RequestClose(window_); }

    void ExpectOnlyTheWindow() const {
        for (const Accessible& window : application_.Children())
            EXPECT_EQ(window.Role(), ATSPI_ROLE_FRAME)
                << "a " << window.RoleName() << " named " << window.Name();
    }

    std::optional<int> ExitStatus() { return program_->WaitForExit(0ms); }

protected:
    Desktop desktop_;
    std::unique_ptr<Process> program_;
    Accessible application_, form_;
    Window window_ = 0;

private:
    std::vector<Accessible> controls_;
};

}  // namespace native
