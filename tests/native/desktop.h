#pragma once

// Starting a native program and working its windows from outside, as a user
// would: real X input events (XTest), and what a window manager sends.

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accessible.h"
#include "cases_common.h"
#include "wait_until.h"

namespace native {

using namespace std::chrono_literals;
using wait_until::DefaultWait;
using wait_until::WaitUntil;

// The executable named by an environment variable.
std::string ProgramPath(const char* variable);

// Calls `spawn`, a call of posix_spawn that returns its error, and once
// more if the system was short of what a new process needs, processes or
// memory, saying so on stderr. A program that does not start the second
// time either, or fails for a reason of its own, is still a failure: the
// error of the last call, 0 once started.
int SpawnRetryingSystemFailure(const std::function<int()>& spawn, std::string_view what);

// A started program; it is killed if it still runs when this goes away.
class Process {
public:
    // With `standardError`, what the program writes there goes to that file.
    explicit Process(const std::string& path, const std::string& standardError = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    int Id() const { return pid_; }
    bool Running();
    // The exit status (128 + the signal, if one ended it), or nothing if the
    // program still runs after `timeout`.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout = DefaultWait);

private:
    int pid_ = -1;
    std::optional<int> status_;
};

// The program's application on the accessibility bus, once it is there.
Accessible WaitForApplication(int pid);
// The application's window with this caption, once it is there; or empty.
Accessible WaitForFrame(const Accessible& application, std::string_view caption);

// The X display, for input and for what a window manager would do.
class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    void MoveTo(int x, int y);
    void ClickAt(int x, int y);
    void Click(const Accessible& object);  // at its centre
    struct Modifiers {
        bool Shift = false, Control = false;
    };
    void PressKey(unsigned long keysym, Modifiers held);
    void PressKey(unsigned long keysym) { PressKey(keysym, {}); }
    // One of the tables' actions (cases_common.h) as real input; a click goes to `target`.
    void Act(cases::Action action, const Accessible& target);

    // What the screen shows in `area`, as 0xRRGGBB pixels, row by row.
    std::vector<std::uint32_t> Pixels(const ScreenRect& area);

    // The top-level X window of process `pid` with this title, or 0.
    Window FindWindow(int pid, std::string_view title);
    // The icon images a window offers the window manager and task bars
    // (_NET_WM_ICON), as rows of ARGB pixels.
    struct Icon {
        int Width = 0, Height = 0;
        std::vector<std::uint32_t> Argb;
    };
    std::vector<Icon> WindowIcons(Window window);
    // What a window manager does when the user brings a window to the front.
    void Activate(Window window);
    // What a window manager sends when the user presses the close box.
    void RequestClose(Window window);
    // Sends `window` what the close box sends, if the program still runs, and
    // gives the program a while to end; ~Process kills it if it does not.
    void CloseAndWait(Process& program, Window window);
    // What a window manager does when the user moves or resizes a window.
    void MoveResize(Window window, int left, int top, int width, int height);

private:
    Display* display_;
};

}  // namespace native
