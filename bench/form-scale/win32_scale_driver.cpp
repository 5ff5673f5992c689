// Times, from outside, programs that show a form titled "Form1", taking
// turns run by run so that all see the same machine: the scale benchmark's
// driver under Wine (bench/form-scale.sh).
//
//   form-scale-driver --runs N COMMAND...
//       Each COMMAND is a program and its arguments in one word, split at
//       spaces. After one run of each that is not counted, runs each N
//       times, the first of each round in turn, and prints a line per run:
//       the command's index, the round, the milliseconds until the window
//       was visible and until it and its first control had drawn (their
//       update regions empty), and its private memory (KiB) then.
//   form-scale-driver layout COMMAND
//       Prints the windows inside the program's form, sorted: class, text,
//       place in the form's client area and size; for comparing two programs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "desktop.h"

#include <psapi.h>

using namespace blackbox;

namespace {

constexpr auto Wait = std::chrono::seconds(300);

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A started program, ended when this goes.
class Started {
public:
    explicit Started(const std::string& command) {
        std::istringstream in(command);
        std::string program, word;
        in >> program;
        std::wstring line = L"\"" + WindowsPath(program.c_str()) + L"\"";
        while (in >> word)
            line += L" " + Wide(word);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &info))
            throw std::runtime_error("cannot start " + program);
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        id_ = info.dwProcessId;
    }
    ~Started() {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 10000);
        CloseHandle(process_);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    HANDLE Handle() const { return process_; }
    DWORD Id() const { return id_; }

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

struct Run {
    double VisibleMs = 0, DrawnMs = 0, PrivateKiB = 0;
};

HWND FormOf(DWORD process) {
    for (HWND form : VisibleTopLevelWindows(process))
        if (Text(form) == L"Form1") return form;
    return nullptr;
}

Run MeasureRun(const std::string& command) {
    const auto start = Clock::now();
    Started program(command);
    HWND form = nullptr;
    if (!WaitUntil([&] { return (form = FormOf(program.Id())) != nullptr; }, Wait, 1ms))
        throw std::runtime_error(command + ": no window Form1 showed");
    const auto visible = Clock::now();
    HWND first = GetWindow(form, GW_CHILD);
    const bool drawn = WaitUntil(
        [&] {
            return !GetUpdateRect(form, nullptr, FALSE) && (!first || !GetUpdateRect(first, nullptr, FALSE));
        },
        Wait, 1ms);
    if (!drawn) throw std::runtime_error(command + ": the window was not drawn");
    const auto painted = Clock::now();
    return {Milliseconds(visible - start), Milliseconds(painted - start),
            static_cast<double>(PrivateBytes(program.Handle())) / 1024};
}

int Layout(const std::string& command) {
    Started program(command);
    HWND form = nullptr;
    if (!WaitUntil([&] { return (form = FormOf(program.Id())) != nullptr; }, Wait, 1ms))
        throw std::runtime_error(command + ": no window Form1 showed");
    std::vector<std::string> lines;
    std::pair<HWND, std::vector<std::string>*> context{form, &lines};
    EnumChildWindows(
        form,
        [](HWND window, LPARAM context) -> BOOL {
            auto& [form, lines] = *reinterpret_cast<std::pair<HWND, std::vector<std::string>*>*>(context);
            wchar_t windowClass[64] = {};
            GetClassNameW(window, windowClass, 64);
            RECT r{};
            GetWindowRect(window, &r);
            MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
            char line[512];
            std::snprintf(line, sizeof line, "%ls \"%ls\" %ld,%ld %ldx%ld%s", windowClass,
                          Text(window).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                          IsWindowVisible(window) ? "" : " hidden");
            lines->push_back(line);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&context));
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    std::vector<std::string> commands;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            commands.push_back(argv[i]);
    }
    if (commands.size() < 2 || runs < 1) {
        std::fprintf(
            stderr,
            "usage: form-scale-driver --runs N COMMAND...\n       form-scale-driver layout COMMAND\n");
        return 2;
    }
    try {
        if (commands.size() == 2 && commands[0] == "layout") return Layout(commands[1]);
        const std::size_t count = commands.size();
        for (int round = 0; round <= runs; ++round)
            for (std::size_t step = 0; step < count; ++step) {
                const std::size_t which = (static_cast<std::size_t>(round) + step) % count;
                const Run run = MeasureRun(commands[which]);
                if (round > 0)
                    std::printf("%zu\t%d\t%.2f\t%.2f\t%.0f\n", which, round, run.VisibleMs, run.DrawnMs,
                                run.PrivateKiB);
                std::fflush(stdout);
            }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "form-scale-driver: %s\n", error.what());
        return 1;
    }
}
