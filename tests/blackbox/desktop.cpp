#include "desktop.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace blackbox {

SIZE_T PrivateBytes(HANDLE process) {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region{};
    // Each step starts where the last region ended. The walk stops when the query fails, as it
    // does past the top of the address space, and the size check keeps an empty region from
    // looping forever.
    for (const char* at = nullptr;
         VirtualQueryEx(process, at, &region, sizeof(region)) == sizeof(region) && region.RegionSize;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize)
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    return total;
}

std::wstring ProgramPath(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) throw std::runtime_error(std::string(variable) + " is not set");
    return WindowsPath(value);
}

std::wstring WindowsPath(const char* value) {
    std::wstring path(MAX_PATH * 4, L'\0');
    // The length -1 makes the count include the terminating null, which the subtraction drops:
    // "/tmp/a.exe" gives 11, so 10 characters stay, and the result below is "Z:\tmp\a.exe". Only a
    // leading slash triggers the mapping; "C:/a" keeps its slash.
    path.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, value, -1, path.data(), static_cast<int>(path.size())) - 1));
    if (path.starts_with(L"/")) {
        path.insert(0, L"Z:");
        for (wchar_t& c : path)
            if (c == L'/') c = L'\\';
    }
    return path;
}

namespace {

// Errors of CreateProcess that say the system failed to start a process,
// not that the program is wrong: ERROR_INTERNAL_ERROR is Wine's answer when
// its own start of the new process fails, before any of the program's code
// has run; ERROR_NO_SYSTEM_RESOURCES says the system ran short.
constexpr DWORD SystemStartFailures[] = {ERROR_INTERNAL_ERROR, ERROR_NO_SYSTEM_RESOURCES};

bool IsSystemStartFailure(DWORD error) {
    for (DWORD failure : SystemStartFailures)
        if (error == failure) return true;
    return false;
}

}  // namespace

bool StartRetryingSystemFailure(const std::function<bool()>& start, std::string_view what) {
    if (start()) return true;
    // Read before fprintf, which may overwrite the thread's last error. The second start is
    // likewise the last call here, so its error reaches the caller.
    const DWORD error = GetLastError();
    if (!IsSystemStartFailure(error)) return false;
    std::fprintf(stderr, "note: the system could not start %.*s (error %lu); trying once more\n",
                 static_cast<int>(what.size()), what.data(), error);
    return start();
}

Process::Process(const std::wstring& path, const std::wstring& standardError) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    HANDLE errors = INVALID_HANDLE_VALUE;
    if (!standardError.empty()) {
        SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
        errors = CreateFileW(standardError.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (errors == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot create " + Narrow(standardError));
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdError = errors;
    }
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"\"" + path + L"\"";
    const bool started = StartRetryingSystemFailure(
        [&] {
            return CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr,
                                  errors != INVALID_HANDLE_VALUE, CREATE_SUSPENDED, nullptr, nullptr,
                                  &startup, &info) != FALSE;
        },
        Narrow(path));
    if (errors != INVALID_HANDLE_VALUE) CloseHandle(errors);
    if (!started)
        throw std::runtime_error("cannot start " + Narrow(path) + " (error " +
                                 std::to_string(GetLastError()) + ")");
    process_ = info.hProcess;
    id_ = info.dwProcessId;
    job_ = CreateJobObjectW(nullptr, nullptr);
    if (job_) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
        AssignProcessToJobObject(job_, process_);
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
}

Process::~Process() {
    // TerminateProcess returns before the process is gone, hence the bounded wait. Closing the
    // job's last handle afterwards also ends whatever else still runs in it.
    if (Running()) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
    if (job_) CloseHandle(job_);
}

// A zero timeout polls the handle without blocking. Asking for the exit code instead would confuse
// a running program with one that exited with 259 (STILL_ACTIVE).
bool Process::Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Process::WaitForExit(std::chrono::milliseconds timeout) {
    if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD status = 0;
    GetExitCodeProcess(process_, &status);
    return status;
}

bool IsIdle(const Process& program) { return WaitForInputIdle(program.Handle(), 0) == 0; }

std::wstring Wide(std::string_view text) {
    std::wstring wide(text.size(), L'\0');
    // UTF-16 never needs more units than UTF-8 has bytes, so the buffer suffices. Empty text makes
    // the call return 0, which leaves an empty string.
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

std::string Narrow(std::wstring_view text) {
    // One UTF-16 unit takes at most three UTF-8 bytes; a surrogate pair takes four for its two
    // units.
    std::string narrow(text.size() * 3, '\0');
    narrow.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                            static_cast<int>(narrow.size()), nullptr, nullptr)));
    return narrow;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring Text(HWND window) {
    // GetWindowTextLength would send a message to another program's window,
    // and block for as long as that program does not answer; GetWindowText
    // reads its caption without one, so the buffer grows until it fits.
    std::wstring text(256, L'\0');
    for (;;) {
        const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
        // A result that fills the buffer may have been cut off, so it is read again at double the
        // size: with 256 units, 254 characters are accepted, while 255 lead to a retry with 512.
        if (static_cast<std::size_t>(length) + 1 < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

std::vector<std::wstring> Texts(const std::vector<HWND>& windows) {
    std::vector<std::wstring> texts;
    for (HWND window : windows)
        texts.push_back(Text(window));
    return texts;
}

LONG ButtonType(HWND button) { return GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK; }

std::wstring NormalizedLines(std::wstring text) {
    // Each search starts from the beginning, so "\r\r\n" shrinks to "\r\n" and then to "\n". A
    // "\r" with no "\n" after it stays.
    for (std::size_t at; (at = text.find(L"\r\n")) != std::wstring::npos;)
        text.erase(at, 1);
    return text;
}

std::vector<HWND> VisibleTopLevelWindows(DWORD processId) {
    struct Search {
        DWORD ProcessId;
        std::vector<HWND> Found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s.ProcessId && IsWindowVisible(window)) s.Found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND WaitForTopLevelWindow(DWORD processId, std::wstring_view className, std::wstring_view caption,
                           std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // The windows are listed anew at each attempt, since they may appear or change caption
            // meanwhile. When both class and caption are given, both must match.
            for (HWND window : VisibleTopLevelWindows(processId)) {
                if (!className.empty() && ClassName(window) != className) continue;
                if (!caption.empty() && Text(window) != caption) continue;
                found = window;
                return true;
            }
            return false;
        },
        timeout);
    return found;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

HWND FindDescendant(HWND root, std::wstring_view text) {
    // Depth first: a child's whole subtree is searched before its next sibling, which decides
    // between duplicate texts. The root's own text is not compared.
    for (HWND child : Children(root)) {
        if (Text(child) == text) return child;
        if (HWND found = FindDescendant(child, text)) return found;
    }
    return nullptr;
}

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

Placement PlacementOf(HWND window) {
    const RECT frame = ScreenRect(window);
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return {frame.left, frame.top, client.right, client.bottom};
}

bool IsChecked(HWND button) {
    DWORD_PTR state = 0;
    // The timeout keeps a program that does not answer from blocking the driver. An indeterminate
    // button counts as not checked.
    SendMessageTimeoutW(button, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
    return state == BST_CHECKED;
}

HWND FocusedWindow(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

bool IsWithin(HWND window, HWND ancestor) {
    // GetParent gives a popup's owner, so an owned dialog counts as within its owner. A null
    // window or ancestor gives false.
    for (; window; window = GetParent(window))
        if (window == ancestor) return true;
    return false;
}

void ClickAt(POINT point) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute coordinates run from 0 to 65535 across the primary screen. Half the width is
        // added to spread rounding: at width 1920, x = 1919 gives 65535 and x = 960 gives 32785.
        // The LL suffix keeps the product from overflowing 32 bits.
        input.mi.dx = static_cast<LONG>((point.x * 65535LL + width / 2) / (width - 1));
        input.mi.dy = static_cast<LONG>((point.y * 65535LL + height / 2) / (height - 1));
    }
    // Each event carries the position: under Wine, pointer motion that the X
    // server reports late can move the cursor between a move and a press.
    constexpr DWORD at = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[0].mi.dwFlags = at;
    inputs[1].mi.dwFlags = at | MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = at | MOUSEEVENTF_LEFTUP;
    SendInput(3, inputs, sizeof(INPUT));
}

void Click(HWND window) {
    const RECT rect = ScreenRect(window);
    // The click reaches whichever window is on top at that point, so the target's centre must be
    // uncovered.
    ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

void PressKey(WORD key, bool shift, bool control) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    // Modifiers enclose the key and are released in reverse: Shift+Tab sends Shift down, Tab down,
    // Tab up, Shift up. Sending all in one call keeps other input from falling in between.
    if (control) add(VK_CONTROL, false);
    if (shift) add(VK_SHIFT, false);
    add(key, false);
    add(key, true);
    if (shift) add(VK_SHIFT, true);
    if (control) add(VK_CONTROL, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

namespace {

WORD VirtualKey(cases::Key key) {
    switch (key) {
        case cases::Key::Tab:
            return VK_TAB;
        case cases::Key::Space:
            return VK_SPACE;
        case cases::Key::Enter:
            return VK_RETURN;
        case cases::Key::Up:
            return VK_UP;
        case cases::Key::Down:
            return VK_DOWN;
        case cases::Key::Left:
            return VK_LEFT;
        case cases::Key::Right:
            return VK_RIGHT;
    }
    // A key without a case above ends here as 0, so a new enumerator needs its own case.
    return 0;
}

}  // namespace

void Act(cases::Action action, HWND target) {
    const std::optional<cases::Keystroke> press = cases::KeystrokeOf(action);
    // An action without a keystroke is a click. Keystrokes ignore the target and go to the window
    // that has the focus.
    if (!press) return Click(target);
    PressKey(VirtualKey(press->Pressed), press->Shift, press->Control);
}

// Posting returns at once, so a program that is busy or shows a dialog while closing cannot block
// the driver.
void RequestClose(HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }

void CloseAndWait(Process& program, HWND window) {
    if (program.Running() && IsWindow(window)) {
        RequestClose(window);
        program.WaitForExit(5s);
    }
}

}  // namespace blackbox
