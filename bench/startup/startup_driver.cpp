// Measures, from outside, how two programs that show the same window start
// and respond, alternating them run by run so that both see the same machine.
//
//   startup_driver [--runs N] [--rounds R] [--raw FILE] OURS REFERENCE...
//       Starts each program N times and prints, as Markdown, for each
//       REFERENCE a table of the median and quartiles of each figure and the
//       ratio OURS/REFERENCE of the medians.
//   startup_driver layout PROGRAM
//       Prints the window's controls and their places in its client area.
//
// A run starts the program and takes the time until the window "Form1" and
// both of its radio buttons are visible; it reads the process's private
// memory and working set at that moment; then it times R rounds of selecting
// a choice, disabling the group and enabling it again, by the buttons'
// BM_CLICK messages, reading the five states a user sees (each choice checked
// or not, the group and both choices enabled or not) after each step, each
// round until the program is idle again, and keeps the median round, and the
// processor time the program took over the rounds.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "paired_figures.h"

#include "desktop.h"

#include <psapi.h>

using namespace blackbox;

namespace {

struct Window {
    HWND Form = nullptr, Group = nullptr, Blue = nullptr, Red = nullptr, Disable = nullptr, Enable = nullptr;
};

// The window once it and both choices are visible, or nothing after the wait.
std::optional<Window> WaitForWindow(const Process& program) {
    Window w;
    const bool shown = WaitUntil(
        [&] {
            for (HWND form : VisibleTopLevelWindows(program.Id())) {
                if (Text(form) != L"Form1") continue;
                w.Form = form;
                w.Blue = FindDescendant(form, L"Blue");
                w.Red = FindDescendant(form, L"Red");
                return w.Blue && w.Red && IsWindowVisible(w.Blue) && IsWindowVisible(w.Red);
            }
            return false;
        },
        DefaultWait, 1ms);
    if (!shown) return std::nullopt;
    w.Group = FindDescendant(w.Form, L"Radiogroup1");
    w.Disable = FindDescendant(w.Form, L"Enabled=false");
    w.Enable = FindDescendant(w.Form, L"Enabled=true");
    if (!w.Group || !w.Disable || !w.Enable) return std::nullopt;
    return w;
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Whether the window shows `choice` alone checked, and the group and both
// choices enabled or disabled as `enabled` says: five native states.
bool Shows(const Window& w, HWND choice, bool enabled) {
    HWND other = choice == w.Blue ? w.Red : w.Blue;
    const auto is = [enabled](HWND window) { return (IsWindowEnabled(window) != FALSE) == enabled; };
    return IsChecked(choice) && !IsChecked(other) && is(w.Group) && is(w.Blue) && is(w.Red);
}

// One select, disable and enable round, choosing `choice`, each step checked
// as a user would see it; nothing if a step did not leave the state it should.
std::optional<double> Round(const Process& program, const Window& w, HWND choice) {
    const auto start = Clock::now();
    // Sent messages are handled when SendMessage returns.
    SendMessageW(choice, BM_CLICK, 0, 0);
    bool done = Shows(w, choice, true);
    SendMessageW(w.Disable, BM_CLICK, 0, 0);
    done = Shows(w, choice, false) && done;
    SendMessageW(w.Enable, BM_CLICK, 0, 0);
    done = Shows(w, choice, true) && done;
    // What they left queued (paints among it) is handled once the program waits for input again.
    WaitForInputIdle(program.Handle(), 5000);
    const auto end = Clock::now();
    if (!done) return std::nullopt;
    return Milliseconds(end - start);
}

struct Run {
    double StartupMs = 0, PrivateKiB = 0, WorkingSetKiB = 0, RoundMs = 0, RoundCpuMs = 0;
};

// The processor time, user and kernel, that the process has taken so far.
std::optional<double> CpuMilliseconds(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
    const auto ticks = [](FILETIME t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e4;  // 100 ns ticks
}

std::optional<Run> MeasureRun(const std::wstring& path, int rounds, std::string& error) {
    const auto start = Clock::now();
    Process program(path);
    const auto window = WaitForWindow(program);
    const auto visible = Clock::now();
    if (!window) {
        error = "the window or its choices did not show";
        return std::nullopt;
    }
    Run run;
    run.StartupMs = Milliseconds(visible - start);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (!GetProcessMemoryInfo(program.Handle(), &memory, sizeof(memory))) {
        error = "cannot read the process's memory counters";
        return std::nullopt;
    }
    // Read as the soak test reads it, so that the two figures agree.
    run.PrivateKiB = static_cast<double>(PrivateBytes(program.Handle())) / 1024;
    run.WorkingSetKiB = static_cast<double>(memory.WorkingSetSize) / 1024;

    WaitForInputIdle(program.Handle(), 5000);
    const auto cpuBefore = CpuMilliseconds(program.Handle());
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto time = Round(program, *window, i % 2 ? window->Red : window->Blue);
        if (!time) {
            error = "a step of a round did not leave the choice selected and the group as it should";
            return std::nullopt;
        }
        times.push_back(*time);
    }
    run.RoundMs = Median(times);
    const auto cpuAfter = CpuMilliseconds(program.Handle());
    if (!cpuBefore || !cpuAfter) {
        error = "cannot read the process's processor times";
        return std::nullopt;
    }
    run.RoundCpuMs = (*cpuAfter - *cpuBefore) / rounds;

    PostMessageW(window->Form, WM_CLOSE, 0, 0);
    program.WaitForExit(5s);
    return run;
}

constexpr bench::Figure<Run> Figures[] = {
    {"Start-up to visible", "ms", &Run::StartupMs},
    {"Private memory", "KiB", &Run::PrivateKiB},
    {"Working set", "KiB", &Run::WorkingSetKiB},
    {"Select, disable, enable round", "ms", &Run::RoundMs},
};

// Ratios of the medians, and the median of each run's ratio to the reference run
// next to it, which a machine whose speed drifts during the benchmark disturbs less.
void PrintSummary(const std::vector<Run>& ours, const std::vector<Run>& reference) {
    std::printf("\n");
    bench::PrintFigures<Run>(Figures, ours, reference);
    // The system counts processor time in clock ticks of some milliseconds, more than
    // a round takes of it: only the mean over every round of every run tells.
    const auto meanCpu = [](const std::vector<Run>& runs) {
        double sum = 0;
        for (const auto& run : runs)
            sum += run.RoundCpuMs;
        return sum / static_cast<double>(runs.size());
    };
    const double oursCpu = meanCpu(ours), referenceCpu = meanCpu(reference);
    std::printf("\nProcessor time the program took per round, the mean of all rounds: ");
    std::printf("ours %.2f ms, reference %.2f ms", oursCpu, referenceCpu);
    if (referenceCpu > 0)
        std::printf(", ratio %.2f.\n", oursCpu / referenceCpu);
    else
        std::printf(" (too few rounds for a clock tick).\n");
}

int Layout(const std::wstring& path) {
    Process program(path);
    const auto window = WaitForWindow(program);
    if (!window) {
        std::fprintf(stderr, "startup_driver: no window Form1 with its choices\n");
        return 1;
    }
    RECT client{};
    GetClientRect(window->Form, &client);
    std::printf("form client %ldx%ld\n", client.right, client.bottom);
    for (HWND control : {window->Group, window->Blue, window->Red, window->Disable, window->Enable}) {
        RECT r = ScreenRect(control);
        MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
        std::printf("%ls in %ls: %ld,%ld %ldx%ld\n", Text(control).c_str(), Text(GetParent(control)).c_str(),
                    r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    PostMessageW(window->Form, WM_CLOSE, 0, 0);
    program.WaitForExit(5s);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: startup_driver [--runs N] [--rounds R] [--raw FILE] OURS REFERENCE...\n"
                 "       startup_driver layout PROGRAM\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::ParseOptions(argc, argv);
    const std::vector<const char*>& programs = options.Programs;
    const int runs = options.Runs, rounds = options.Rounds;
    const char* rawPath = options.RawPath;
    if (programs.size() == 2 && !std::strcmp(programs[0], "layout")) return Layout(WindowsPath(programs[1]));
    if (programs.size() < 2 || runs < 1 || rounds < 1) return Usage();

    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> rawFile(
        rawPath ? std::fopen(rawPath, "w") : nullptr, &std::fclose);
    std::FILE* raw = rawFile.get();
    if (raw)
        std::fprintf(raw, "program\trun\tstartup_ms\tprivate_kib\tworking_set_kib\tround_ms\tround_cpu_ms\n");
    std::vector<std::wstring> paths;
    for (const char* program : programs)
        paths.push_back(WindowsPath(program));
    const std::size_t count = programs.size();
    std::vector<std::vector<Run>> results(count);
    for (int run = 0; run < runs; ++run) {
        // Each run starts with the next program, so none always follows another.
        for (std::size_t step = 0; step < count; ++step) {
            const std::size_t which = (static_cast<std::size_t>(run) + step) % count;
            std::string error;
            const auto measured = MeasureRun(paths[which], rounds, error);
            if (!measured) {
                std::fprintf(stderr, "startup_driver: %s, run %d: %s\n", programs[which], run + 1,
                             error.c_str());
                return 1;
            }
            results[which].push_back(*measured);
            if (raw)
                std::fprintf(raw, "%s\t%d\t%.2f\t%.0f\t%.0f\t%.2f\t%.3f\n", which ? programs[which] : "ours",
                             run + 1, measured->StartupMs, measured->PrivateKiB, measured->WorkingSetKiB,
                             measured->RoundMs, measured->RoundCpuMs);
        }
    }
    for (std::size_t reference = 1; reference < count; ++reference) {
        std::printf("%sAgainst `%s`:\n", reference > 1 ? "\n" : "", programs[reference]);
        PrintSummary(results[0], results[reference]);
    }
    return 0;
}
