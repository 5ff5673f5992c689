#pragma once

// Plays the preview's table of cases (preview_cases.h) against the preview
// as it ships, for the black-box suites of both builds. The file steps are
// the same on both systems and are done here; a suite's fixture starts the
// preview and acts on its window and looks at it:
//   Start(arguments)           starts the preview, its output and errors going to
//                              the folder's files
//   Windows()                  the preview's windows on the screen now
//   CaptionOf(window)          a window's caption, as UTF-8
//   ControlIn(window, caption) the control with that caption, or an empty one
//   IsChecked(control), IsEnabled(control), HasFocus(window, control)
//   PlaceOf(window)            a Placement: where it stands, its client size
//   Keep(window)               the window that Click, Move and Close act on
//   Click(caption), Move(point), Close()
//   ExitStatus()               the preview's exit status, or nothing while it runs

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "preview_cases.h"
#include "preview_edits.h"
#include "wait_until.h"

namespace preview_cases {

namespace fs = std::filesystem;

// Where a window stands on the screen and the size of its client area.
struct Placement {
    int Left = 0, Top = 0, ClientWidth = 0, ClientHeight = 0;
};

// A folder of the test's own, holding a copy of the description that the
// preview follows and the files its output and errors go to. Saves the
// description as a case's steps say, keeping what it held before each
// change for Undo.
class PreviewFolder {
public:
    PreviewFolder(const fs::path& temp, const std::string& prefix, std::string description) {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '-';
        path_ = temp / (prefix + "-" + test);
        fs::remove_all(path_);
        fs::create_directories(path_);
        Write(std::move(description));
    }
    ~PreviewFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    PreviewFolder(const PreviewFolder&) = delete;
    PreviewFolder& operator=(const PreviewFolder&) = delete;

    fs::path File() const { return path_ / preview_edits::FileName; }
    fs::path OutputFile() const { return path_ / "stdout.txt"; }
    fs::path ErrorsFile() const { return path_ / "stderr.txt"; }
    std::string Output() const { return preview_edits::FileText(OutputFile()); }
    std::string Errors() const { return preview_edits::FileText(ErrorsFile()); }

    // `text` with each FILE standing for the description's path.
    std::string Expanded(std::string_view text) const {
        std::string out(text);
        const std::string file = File().string();
        for (std::size_t at = out.find(FileWord); at != std::string::npos;
             at = out.find(FileWord, at + file.size()))
            out.replace(at, FileWord.size(), file);
        return out;
    }

    // A command line's words, split at spaces, with the paths they stand for.
    std::vector<std::string> Arguments(std::string_view words) const {
        std::vector<std::string> arguments;
        std::istringstream split{std::string(words)};
        for (std::string word; split >> word;)
            if (word == FileWord)
                arguments.push_back(File().string());
            else if (word == FileInNoFolderWord)
                arguments.push_back((path_ / NoFolder / preview_edits::FileName).string());
            else
                arguments.push_back(word);
        return arguments;
    }

    void Edit(preview_cases::Edit change, std::string_view with) { Write(change(LastText(), with)); }

    // Does to the file what `step` says, if it is a file step.
    void Save(const Step& step) {
        switch (step.Do) {
            case Act::Write:
                return Edit(step.Change, step.With);
            case Act::WriteByRename: {
                const std::string text = step.Change(LastText(), step.With);
                const fs::path next = fs::path(File()) += ".new";
                preview_edits::WriteFile(next, text);
                fs::rename(next, File());
                history_.push_back(text);
                return;
            }
            case Act::Remove:
                fs::remove(File());
                history_.push_back(std::nullopt);
                return;
            case Act::Undo:
                if (history_.size() < 2) throw std::logic_error("nothing to undo");
                history_.pop_back();
                if (history_.back())
                    preview_edits::WriteFile(File(), *history_.back());
                else
                    fs::remove(File());
                return;
            default:
                return;
        }
    }

private:
    void Write(std::string text) {
        preview_edits::WriteFile(File(), text);
        history_.push_back(std::move(text));
    }
    // The text written last, the file being there or not.
    const std::string& LastText() const {
        for (auto it = history_.rbegin(); it != history_.rend(); ++it)
            if (*it) return **it;
        throw std::logic_error("nothing was written");
    }

    fs::path path_;
    std::vector<std::optional<std::string>> history_;  // what the file held, after each change
};

// Whether `window` shows each part of `shows` that is about a window.
template <class Suite, class Window>
bool WindowShows(const Suite& suite, const PreviewFolder& folder, const Window& window, const Shows& shows) {
    const std::string caption = suite.CaptionOf(window);
    if (!shows.Caption.empty() && caption != shows.Caption) return false;
    if (!shows.CaptionHas.empty() && caption.find(folder.Expanded(shows.CaptionHas)) == std::string::npos)
        return false;
    for (std::string_view name : shows.Controls)
        if (!suite.ControlIn(window, name)) return false;
    // The control with caption `name` is there and `holds` of it; no name asks nothing.
    auto control = [&](std::string_view name, auto holds) {
        if (name.empty()) return true;
        const auto found = suite.ControlIn(window, name);
        return found && holds(found);
    };
    if (!control(shows.Checked, [&](const auto& c) { return suite.IsChecked(c); }) ||
        !control(shows.Unchecked, [&](const auto& c) { return !suite.IsChecked(c); }) ||
        !control(shows.Enabled, [&](const auto& c) { return suite.IsEnabled(c); }) ||
        !control(shows.Disabled, [&](const auto& c) { return !suite.IsEnabled(c); }) ||
        !control(shows.Focus, [&](const auto& c) { return suite.HasFocus(window, c); }))
        return false;
    const Placement place = suite.PlaceOf(window);
    if (shows.At && (place.Left != shows.At->Left || place.Top != shows.At->Top)) return false;
    if (shows.Client &&
        (place.ClientWidth != shows.Client->Width || place.ClientHeight != shows.Client->Height))
        return false;
    return true;
}

inline bool HasWindowParts(const Shows& shows) {
    return !shows.Caption.empty() || !shows.CaptionHas.empty() || !shows.Controls.empty() ||
           !shows.Checked.empty() || !shows.Unchecked.empty() || !shows.Enabled.empty() ||
           !shows.Disabled.empty() || !shows.Focus.empty() || shows.At || shows.Client;
}

// What the preview shows instead, for a failure.
template <class Suite>
std::string WhatShows(Suite& suite, const PreviewFolder& folder, const Shows& shows) {
    std::ostringstream out;
    for (const auto& window : suite.Windows()) {
        const Placement place = suite.PlaceOf(window);
        out << "\n  window \"" << suite.CaptionOf(window) << "\" at " << place.Left << ", " << place.Top
            << ", client " << place.ClientWidth << "x" << place.ClientHeight;
        for (std::string_view name :
             {shows.Checked, shows.Unchecked, shows.Enabled, shows.Disabled, shows.Focus})
            if (!name.empty()) {
                const auto control = suite.ControlIn(window, name);
                out << "; " << name;
                if (!control)
                    out << " missing";
                else
                    out << (suite.IsChecked(control) ? " checked" : "")
                        << (suite.IsEnabled(control) ? "" : " disabled")
                        << (suite.HasFocus(window, control) ? " focused" : "");
            }
    }
    if (const std::optional<int> status = suite.ExitStatus()) out << "\n  ended with status " << *status;
    out << "\n  stderr: " << folder.Errors();
    return out.str();
}

// Waits until the preview shows what `shows` says.
template <class Suite>
::testing::AssertionResult ShowsInTime(Suite& suite, const PreviewFolder& folder, const Shows& shows) {
    const bool windowParts = HasWindowParts(shows);
    const bool shown = wait_until::WaitUntil([&] {
        // The errors first: once they say a click was handled, the window
        // read after shows what the click led to.
        if (!shows.ErrorsSay.empty() &&
            folder.Errors().find(folder.Expanded(shows.ErrorsSay)) == std::string::npos)
            return false;
        if (shows.Exits && suite.ExitStatus() != shows.Exits) return false;
        if (!windowParts) return true;
        for (const auto& window : suite.Windows())
            if (WindowShows(suite, folder, window, shows)) {
                suite.Keep(window);
                return true;
            }
        return false;
    });
    if (!shown)
        return ::testing::AssertionFailure()
               << "the preview did not show it; it shows:" << WhatShows(suite, folder, shows);
    if (!shows.ErrorsLack.empty() && folder.Errors().find(shows.ErrorsLack) != std::string::npos)
        return ::testing::AssertionFailure()
               << "stderr says \"" << shows.ErrorsLack << "\": " << folder.Errors();
    return ::testing::AssertionSuccess();
}

template <class Suite>
void PlayCase(Suite& suite, PreviewFolder& folder, const Case& c) {
    if (c.Start) folder.Edit(c.Start, {});
    std::vector<std::string> arguments;
    if (c.RunHandlers) arguments.push_back("--run-handlers");
    arguments.push_back(folder.File().string());
    suite.Start(arguments);
    int number = 0;
    for (const Step& step : c.Steps) {
        SCOPED_TRACE("step " + std::to_string(++number));
        switch (step.Do) {
            case Act::Click:
                suite.Click(step.On);
                break;
            case Act::Move:
                suite.Move(step.To);
                break;
            case Act::Close:
                suite.Close();
                break;
            default:
                folder.Save(step);
        }
        ASSERT_TRUE(ShowsInTime(suite, folder, step.Then));
    }
}

// The preview started with `line` ends with its status and says why.
template <class Suite>
void PlayCommandLine(Suite& suite, const PreviewFolder& folder, const CommandLine& line) {
    suite.Start(folder.Arguments(line.Words));
    std::optional<int> status;
    ASSERT_TRUE(wait_until::WaitUntil([&] { return (status = suite.ExitStatus()).has_value(); }))
        << "the preview still runs";
    EXPECT_EQ(*status, line.Exits);
    // Its streams are complete once it has ended.
    const std::string said = line.Says == Stream::Output ? folder.Output() : folder.Errors();
    EXPECT_NE(said.find(line.Text), std::string::npos) << (line.Says == Stream::Output ? "stdout" : "stderr")
                                                       << " does not say \"" << line.Text << "\": " << said;
}

}  // namespace preview_cases
