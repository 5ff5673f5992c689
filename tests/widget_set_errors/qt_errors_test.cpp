// With no display to reach, Qt would end the process; the Qt widget set says
// why first, as the library's own error with the stack where it was raised.
// In the program, that reaches the user as the error's text and back-trace
// on standard error and the failed start-up's status.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "expected_status.h"
#include "runtime/backtrace.h"
#include "ws/qt/qt_widget_set.h"

extern char** environ;

namespace {

using namespace cl;
using ::testing::HasSubstr;

const char* const NoDisplayMessage = "No display to show windows on: DISPLAY and WAYLAND_DISPLAY are not set";
const char* const DisplayVariables[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};

bool SetsADisplay(std::string_view entry) {
    for (const char* name : DisplayVariables)
        if (entry.starts_with(std::string(name) + "=")) return true;
    return false;
}

// The variables that name a display, unset for as long as this lives.
class NoDisplay {
public:
    NoDisplay() {
        for (const char* name : DisplayVariables) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~NoDisplay() {
        for (std::size_t i = 0; i < saved_.size(); ++i)
            if (saved_[i]) setenv(DisplayVariables[i], saved_[i]->c_str(), 1);
    }
    NoDisplay(const NoDisplay&) = delete;
    NoDisplay& operator=(const NoDisplay&) = delete;

private:
    std::vector<std::optional<std::string>> saved_;
};

TEST(QtFailure, NoDisplayIsTheLibrarysErrorRecordedWhereRaised) {
    const NoDisplay noDisplay;
    InstallStackCapture();
    qt::QtWidgetSet widgets;
    try {
        widgets.CreateWidget(WidgetSpec{});
        ADD_FAILURE() << "nothing was raised";
    } catch (const EWidgetSetError& error) {
        EXPECT_EQ(error.Message(), NoDisplayMessage);
        EXPECT_EQ(error.ErrorCode(), 0u);
        const std::string trace = FormatBacktrace(error.StackFrames());
        EXPECT_THAT(trace, HasSubstr("qt_widget_set.cpp:")) << trace;
        EXPECT_THAT(trace, HasSubstr("qt_errors_test.cpp:")) << trace;
    }
    SetStackCapture(nullptr);
}

struct Finished {
    std::string Output;  // standard output and error
    int Status = -1;
};

// Runs `exe` with no display in its environment, until it ends or a minute passes.
Finished RunWithoutDisplay(const char* exe) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::vector<char*> envp;
    for (char** entry = environ; *entry; ++entry)
        if (!SetsADisplay(*entry)) envp.push_back(*entry);
    envp.push_back(nullptr);
    std::string program = exe;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        throw std::runtime_error(std::string("cannot start ") + exe);
    }
    Finished run;
    for (int waited = 0; waited < 60;) {
        pollfd input{ends[0], POLLIN, 0};
        if (poll(&input, 1, 1000) <= 0) {
            ++waited;
            continue;
        }
        char buffer[4096];
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got <= 0) break;  // the program ended
        run.Output.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The shipped program, started where there is no display.
TEST(QtFailureInTheProgram, NoDisplayShowsTheErrorAndItsBackTraceAndFailsTheStartUp) {
    const Finished run = RunWithoutDisplay(CL_RADIOGROUP_EXE);
    EXPECT_EQ(run.Status, expected_status::FailedStartUp) << run.Output;
    EXPECT_THAT(run.Output, HasSubstr(std::string("Error: ") + NoDisplayMessage + "\n"));
    const std::regex raisedHere(R"(^  0x[0-9a-f]{16}  .* at lib/ws/qt/qt_widget_set\.cpp:\d+$)");
    std::istringstream lines(run.Output);
    bool found = false;
    for (std::string line; std::getline(lines, line);)
        found = found || std::regex_match(line, raisedHere);
    EXPECT_TRUE(found) << run.Output;
}

}  // namespace
