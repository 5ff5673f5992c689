// A long run of the real program, as a user works it: each round selects a
// choice, switches the group off and on again, and checks what the window
// shows. Most rounds send the window messages that a click sends; every
// hundredth one clicks with the real mouse. At the start, after a warm-up
// and at the end it reads what the program holds of the system, none of
// which may grow.
//
//   blackbox_soak [ROUNDS]    (default 10000; RADIOGROUP_EXE names the program)

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "desktop.h"
#include "expected_status.h"

// After windows.h, which desktop.h brings.
#include <winternl.h>

using namespace blackbox;

namespace {

constexpr int WarmUpRounds = 100;
constexpr int MouseEvery = 100;
// None of the figures may grow after the warm-up, private memory included:
// once the program has run each path, Wine's heap commits no more pages for
// a loop that frees what it makes (10,000 rounds showed not one).

struct Resources {
    SIZE_T PrivateBytes = 0;
    DWORD Handles = 0, GdiObjects = 0, Windows = 0;
    std::map<std::wstring, DWORD> WindowClasses;
    // Empty where the system cannot tell (Wine does not count USER objects).
    std::optional<DWORD> UserObjects;
};

// Wine answers some of the usual questions with zero; there the same figure
// is read another way, from what Wine does keep.

// Handles: Wine's GetProcessHandleCount answers 0, but its list of every
// handle in the system, with its owner, is complete.
DWORD HandleCount(HANDLE process, DWORD processId) {
    DWORD count = 0;
    if (GetProcessHandleCount(process, &count) && count) return count;
    struct Entry {
        USHORT ProcessId, BackTraceIndex;
        UCHAR ObjectType, Attributes;
        USHORT Handle;
        PVOID Object;
        ULONG Access;
    };
    struct List {
        ULONG Count;
        Entry Entries[1];
    };
    constexpr auto systemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
    constexpr auto tooSmall = static_cast<NTSTATUS>(0xC0000004);
    std::vector<char> buffer(1 << 20);
    NTSTATUS status;
    ULONG length = 0;
    while ((status = NtQuerySystemInformation(systemHandleInformation, buffer.data(),
                                              static_cast<ULONG>(buffer.size()), &length)) == tooSmall)
        buffer.resize(buffer.size() * 2);
    if (status != 0) return 0;
    const auto& list = *reinterpret_cast<const List*>(buffer.data());
    for (ULONG i = 0; i < list.Count; ++i)
        if (list.Entries[i].ProcessId == static_cast<USHORT>(processId)) ++count;
    return count;
}

// GDI objects: Wine does not implement GetGuiResources, but keeps each
// process's GDI objects in a handle table that its PEB points to, as
// Windows does; a used entry has a type.
DWORD GdiObjectCount(HANDLE process) {
    if (const DWORD count = GetGuiResources(process, GR_GDIOBJECTS)) return count;
    struct Entry {
        UINT64 Object;
        ULONG Owner;
        USHORT Unique;
        UCHAR Type, Flags;
        UINT64 UserPointer;
    };
    constexpr std::size_t tableOffsetInPeb = 0xF8, tableEntries = 0x10000;
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof(basic), &length) != 0)
        return 0;
    UINT64 table = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<const char*>(basic.PebBaseAddress) + tableOffsetInPeb,
                           &table, sizeof(table), &read) ||
        !table)
        return 0;
    std::vector<Entry> entries(tableEntries);
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                           entries.size() * sizeof(Entry), &read))
        return 0;
    DWORD count = 0;
    for (const Entry& entry : entries)
        if (entry.Type) ++count;
    return count;
}

std::optional<DWORD> UserObjectCount(HANDLE process) {
    SetLastError(0);
    const DWORD count = GetGuiResources(process, GR_USEROBJECTS);
    if (count == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) return std::nullopt;
    return count;
}

// The program's windows, top-level and child, by class: a count that grows
// says which kind of window came.
std::map<std::wstring, DWORD> WindowsByClass(DWORD processId) {
    struct Search {
        DWORD ProcessId;
        std::map<std::wstring, DWORD> Found = {};
    } search{processId};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s.ProcessId) return TRUE;
            ++s.Found[ClassName(window)];
            EnumChildWindows(
                window,
                [](HWND child, LPARAM inner) -> BOOL {
                    ++(*reinterpret_cast<std::map<std::wstring, DWORD>*>(inner))[ClassName(child)];
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&s.Found));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

DWORD Total(const std::map<std::wstring, DWORD>& windows) {
    DWORD total = 0;
    for (const auto& [name, count] : windows)
        total += count;
    return total;
}

std::string Describe(const std::map<std::wstring, DWORD>& windows) {
    std::string text;
    for (const auto& [name, count] : windows)
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + Narrow(name);
    return text;
}

Resources Measure(const Process& program) {
    std::map<std::wstring, DWORD> windows = WindowsByClass(program.Id());
    const DWORD total = Total(windows);
    return {PrivateBytes(program.Handle()),
            HandleCount(program.Handle(), program.Id()),
            GdiObjectCount(program.Handle()),
            total,
            std::move(windows),
            UserObjectCount(program.Handle())};
}

void Print(const char* when, int round, const Resources& r) {
    const std::string user = r.UserObjects ? std::to_string(*r.UserObjects) : "n/a";
    std::printf("%-6s round %6d: private %6zu KiB, handles %4lu, GDI %4lu, USER %4s, windows %3lu\n", when,
                round, static_cast<std::size_t>(r.PrivateBytes / 1024), r.Handles, r.GdiObjects, user.c_str(),
                r.Windows);
    std::fflush(stdout);
}

struct Window {
    HWND Form, Disable, Enable, Group, Blue, Red;
};

struct State {
    bool GroupEnabled, BlueEnabled, RedEnabled, BlueChecked, RedChecked;
    friend bool operator==(const State&, const State&) = default;
};

State Read(const Window& w) {
    return {IsWindowEnabled(w.Group) != FALSE, IsWindowEnabled(w.Blue) != FALSE,
            IsWindowEnabled(w.Red) != FALSE, IsChecked(w.Blue), IsChecked(w.Red)};
}

std::string Describe(const State& s) {
    auto flag = [](bool on, const char* yes, const char* no) { return std::string(on ? yes : no); };
    return "group " + flag(s.GroupEnabled, "enabled", "disabled") + ", Blue " +
           flag(s.BlueEnabled, "enabled", "disabled") + flag(s.BlueChecked, " checked", "") + ", Red " +
           flag(s.RedEnabled, "enabled", "disabled") + flag(s.RedChecked, " checked", "");
}

// What a click sends, through the program's own message loop; it returns
// once the program has handled it.
void SendClick(HWND button) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
}

class Soak {
public:
    explicit Soak(const Window& window) : w_(window) {}

    // One round; false, with the reason printed, when the window shows the
    // wrong state.
    bool Round(int round) {
        const bool mouse = round % MouseEvery == 0;
        const bool red = round % 2 == 1;
        const HWND choice = red ? w_.Red : w_.Blue;
        return Step(round, mouse, choice, "select", {true, true, true, !red, red}) &&
               Step(round, mouse, w_.Disable, "disable", {false, false, false, !red, red}) &&
               Step(round, mouse, w_.Enable, "enable", {true, true, true, !red, red});
    }

private:
    bool Step(int round, bool mouse, HWND target, const char* what, const State& expected) {
        if (mouse) {
            Click(target);
            // Real input arrives when the program gets to it.
            WaitUntil([&] { return Read(w_) == expected; });
        } else {
            SendClick(target);
        }
        const State actual = Read(w_);
        if (actual == expected) return true;
        std::printf("round %d, %s%s: expected %s, the window shows %s\n", round, what,
                    mouse ? " (mouse)" : "", Describe(expected).c_str(), Describe(actual).c_str());
        return false;
    }

    Window w_;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (rounds <= WarmUpRounds) {
        std::fprintf(stderr, "usage: blackbox_soak [ROUNDS], more than %d rounds\n", WarmUpRounds);
        return 2;
    }
    Process program(ProgramPath("RADIOGROUP_EXE"));
    Window w{};
    w.Form = WaitForTopLevelWindow(program.Id(), L"", L"Form1");
    if (!w.Form) {
        std::printf("no window captioned Form1 appeared\n");
        return 1;
    }
    w.Disable = FindDescendant(w.Form, L"Enabled=false");
    w.Enable = FindDescendant(w.Form, L"Enabled=true");
    w.Group = FindDescendant(w.Form, L"Radiogroup1");
    w.Blue = FindDescendant(w.Form, L"Blue");
    w.Red = FindDescendant(w.Form, L"Red");
    if (!w.Disable || !w.Enable || !w.Group || !w.Blue || !w.Red) {
        std::printf("a control is missing\n");
        return 1;
    }

    // The start is over once the program waits for input with its first
    // button focused; until then it may still be making windows.
    if (!WaitUntil([&] { return IsIdle(program) && FocusedWindow(w.Form) == w.Disable; })) {
        std::printf("the program did not come to wait for input with the focus on its first button\n");
        return 1;
    }
    const Resources start = Measure(program);
    Print("start", 0, start);
    Soak soak(w);
    Resources warm;
    const int report = rounds >= 10000 ? 1000 : rounds / 2;
    for (int round = 1; round <= rounds; ++round) {
        if (!soak.Round(round)) return 1;
        if (round == WarmUpRounds) Print("warm", round, warm = Measure(program));
        if (round % report == 0 && round != rounds) Print("", round, Measure(program));
    }
    const Resources end = Measure(program);
    Print("end", rounds, end);

    bool grew = false;
    auto check = [&](const char* what, std::size_t before, std::size_t after) {
        if (after <= before) return;
        std::printf("%s grew from %zu to %zu\n", what, before, after);
        grew = true;
    };
    check("private memory", warm.PrivateBytes, end.PrivateBytes);
    check("the handle count", warm.Handles, end.Handles);
    check("the GDI object count", warm.GdiObjects, end.GdiObjects);
    if (warm.UserObjects && end.UserObjects)
        check("the USER object count", *warm.UserObjects, *end.UserObjects);
    else
        std::printf("the system counts no USER objects; of those, the windows are counted\n");
    for (const Resources* r : std::initializer_list<const Resources*>{&start, &warm, &end})
        if (!r->PrivateBytes || !r->Handles || !r->GdiObjects) {
            std::printf("private memory, handles or GDI objects could not be read\n");
            grew = true;
        }
    for (const Resources* later : std::initializer_list<const Resources*>{&warm, &end})
        if (later->Windows > start.Windows) {
            check("the number of windows", start.Windows, later->Windows);
            std::printf("  windows at the start: %s\n  then: %s\n", Describe(start.WindowClasses).c_str(),
                        Describe(later->WindowClasses).c_str());
        }

    PostMessageW(w.Form, WM_CLOSE, 0, 0);
    const std::optional<DWORD> status = program.WaitForExit();
    if (!status || *status != DWORD{expected_status::Closed}) {
        std::printf("the program did not end with status %d after its window was closed\n",
                    expected_status::Closed);
        return 1;
    }
    std::printf("%d rounds, %d of them with the mouse: %s\n", rounds, rounds / MouseEvery,
                grew ? "resources grew" : "no growth");
    return grew ? 1 : 0;
}
