#pragma once

// What every program's window suite under Wine does alike: start the
// program, find its window by caption, close it as the title bar would when
// the test is done; and act and look as scenario_test.h asks.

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

namespace blackbox {

// `Self`, the suite's fixture, finds its controls and says with State() what
// its window shows.
template <class Self>
class ProgramWindow : public ::testing::Test {
protected:
    // Starts the program named by the environment variable `program` and
    // waits for its window.
    ::testing::AssertionResult Open(const char* program, std::string_view caption) {
        program_ = std::make_unique<Process>(ProgramPath(program));
        form_ = WaitForTopLevelWindow(program_->Id(), L"", Wide(caption));
        if (!form_) return ::testing::AssertionFailure() << "no window captioned " << caption << " appeared";
        return ::testing::AssertionSuccess();
    }

    // The controls Control() finds by caption; fails if one was not found.
    ::testing::AssertionResult HasControls(std::initializer_list<HWND> controls) {
        controls_.assign(controls);
        for (HWND control : controls_)
            if (!control) return ::testing::AssertionFailure() << "a control is missing";
        return ::testing::AssertionSuccess();
    }

    void TearDown() override {
        if (program_) CloseAndWait(*program_, form_);
    }

public:
    template <class Expected>
    ::testing::AssertionResult Reaches(const Expected& expected) const {
        return cases::ShowsInTime([&] { return static_cast<const Self&>(*this).State(); }, expected);
    }

    ::testing::AssertionResult FocusReaches(HWND expected) const {
        if (WaitUntil([&] { return IsWithin(FocusedWindow(form_), expected); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the focus did not reach " << ::testing::PrintToString(Text(expected)) << "; it is on "
               << ::testing::PrintToString(Text(FocusedWindow(form_)));
    }

    HWND Control(std::string_view caption) const {
        for (HWND control : controls_)
            if (Text(control) == Wide(caption)) return control;
        throw std::invalid_argument("no control " + std::string(caption));
    }

    template <class State>
    void Perform(const cases::Step<State>& step) const {
        Act(step.Do, step.Do == cases::Action::Click ? Control(step.On) : nullptr);
    }

    void RequestClose() const { blackbox::RequestClose(form_); }

    void ExpectOnlyTheWindow() const {
        for (HWND window : VisibleTopLevelWindows(program_->Id()))
            EXPECT_EQ(window, form_) << "a window captioned " << ::testing::PrintToString(Text(window));
    }

    std::optional<int> ExitStatus() const {
        if (const std::optional<DWORD> status = program_->WaitForExit(0ms)) return static_cast<int>(*status);
        return std::nullopt;
    }

protected:
    std::unique_ptr<Process> program_;
    HWND form_ = nullptr;

private:
    std::vector<HWND> controls_;
};

}  // namespace blackbox
