#pragma once

// Driving another program's windows from outside, as a user would: start it,
// find its windows, read their state and act on them with real input.

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cases_common.h"
#include "wait_until.h"

namespace blackbox {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using wait_until::DefaultWait;
using wait_until::WaitUntil;

// A path as given on the command line; a Unix path (as a build under Wine
// passes it) is mapped to Wine's drive for the root.
std::wstring WindowsPath(const char* path);
// The executable named by an environment variable, mapped as above.
std::wstring ProgramPath(const char* variable);

// A process's private memory: the committed pages that belong to it alone,
// added up over its address space. Wine's PrivateUsage stays 0, and its
// PagefileUsage does not follow the heap's growth.
SIZE_T PrivateBytes(HANDLE process);

// Calls `start`, a call of CreateProcess, and once more if that failed for a
// reason of the system's rather than the program's (Wine's own start of the
// new process failed, or the system ran short of resources), saying so on
// stderr. A program that does not start the second time either is still a
// failure: false, with GetLastError() that of the last call.
bool StartRetryingSystemFailure(const std::function<bool()>& start, std::string_view what);

// A started program; it is killed if it still runs when this goes away.
class Process {
public:
    // With `standardError`, what the program writes there goes to that file.
    explicit Process(const std::wstring& path, const std::wstring& standardError = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_; }
    bool Running() const;
    // The exit status, or nothing if the program still runs after `timeout`.
    std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout = DefaultWait);

private:
    HANDLE process_ = nullptr;
    // Ends the program with the driver, should the driver itself be killed.
    HANDLE job_ = nullptr;
    DWORD id_ = 0;
};

// True once the program's first thread waits for input with none pending:
// it has done what its start or the last input made it do.
bool IsIdle(const Process& program);

// UTF-8 and the system's UTF-16, both ways.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

std::wstring ClassName(HWND window);
std::wstring Text(HWND window);
std::vector<std::wstring> Texts(const std::vector<HWND>& windows);
// BS_PUSHBUTTON, BS_GROUPBOX, BS_AUTORADIOBUTTON and the like.
LONG ButtonType(HWND button);
// Line ends as "\n", whatever the control stores.
std::wstring NormalizedLines(std::wstring text);

// Visible top-level windows of a process.
std::vector<HWND> VisibleTopLevelWindows(DWORD processId);
// The first visible top-level window of the process with this class or
// caption (an empty string matches any), or null after the timeout.
HWND WaitForTopLevelWindow(DWORD processId, std::wstring_view className, std::wstring_view caption,
                           std::chrono::milliseconds timeout = DefaultWait);

// Direct children, in z-order (the first is the top one).
std::vector<HWND> Children(HWND parent);
// A descendant with this text, at any depth, or null.
HWND FindDescendant(HWND root, std::wstring_view text);

RECT ScreenRect(HWND window);
// Where a window stands on the screen, and the size of its client area.
struct Placement {
    LONG Left = 0, Top = 0, ClientWidth = 0, ClientHeight = 0;
    friend bool operator==(const Placement&, const Placement&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Placement& p) {
        return out << "{at " << p.Left << ", " << p.Top << ", client " << p.ClientWidth << "x"
                   << p.ClientHeight << "}";
    }
};
Placement PlacementOf(HWND window);
bool IsChecked(HWND button);
// The window with the keyboard focus in the thread that owns `window`.
HWND FocusedWindow(HWND window);
// True when `window` is `ancestor` or lies inside it.
bool IsWithin(HWND window, HWND ancestor);

// Real input, through the system's input queue.
void ClickAt(POINT point);
void Click(HWND window);  // at the centre of the window
void PressKey(WORD key, bool shift = false, bool control = false);
// One of the tables' actions (cases_common.h) as real input; a click goes to `target`.
void Act(cases::Action action, HWND target);

// What the title bar's close box sends.
void RequestClose(HWND window);
// Closes `window` as its close box would, if the program still runs, and
// gives the program a while to end; ~Process kills it if it does not.
void CloseAndWait(Process& program, HWND window);

}  // namespace blackbox
