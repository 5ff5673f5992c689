// Measures, from outside, how two native programs that show the same window
// start and respond, alternating them run by run so that both see the same
// machine. Runs on a private desktop with an accessibility bus
// (tools/desktop-session.sh).
//
//   native_startup_driver [--runs N] [--rounds R] [--raw FILE] OURS REFERENCE
//       Starts each program N times, after one run of each that is not
//       counted, and prints, as Markdown, the median and quartiles of each
//       figure, the ratio OURS/REFERENCE of the medians and the median of
//       each pair's ratio.
//   native_startup_driver layout PROGRAM
//       Prints the window's caption, controls, their places in the window,
//       and the sizes of its icon images, for comparing two programs.
//
// A run starts the program and takes the time until the X server maps a
// top-level window of the process titled "Form1"; it reads the process's
// unique (private) memory and resident set at that moment; it takes the time
// until the program first draws into the window, and reads the memory again
// once the controls show on the accessibility bus; then it times R rounds of
// selecting a choice, disabling the group and enabling it again, by real
// mouse clicks (XTest), each step until the accessibility bus shows its
// effect, and keeps the median round.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "paired_figures.h"

#include "native/accessible.h"
#include "native/desktop.h"

using namespace native;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::string_view Caption = "Form1";

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// An X connection that hears of every top-level window the server maps,
// and of the first drawing into it (the DAMAGE extension).
class MapWatch {
public:
    MapWatch() : display_(XOpenDisplay(nullptr)) {
        if (!display_) throw std::runtime_error("cannot open the X display");
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error))
            throw std::runtime_error("the X server has no DAMAGE extension to see drawing with");
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~MapWatch() { XCloseDisplay(display_); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Forgets what was mapped before a run starts.
    void Drain() {
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            Track(event);
        }
        mapped_ = 0;
    }

    // The time at which a window of process `pid` was mapped with the
    // caption (or got it, if mapped first); nothing if none within `timeout`.
    std::optional<Clock::time_point> WaitForWindow(int pid, std::chrono::milliseconds timeout) {
        std::vector<Window> mappedUntitled;
        const auto found = Wait(timeout, [&](const XEvent& event) {
            if (event.type == MapNotify && OfProcess(event.xmap.window, pid)) {
                if (Titled(event.xmap.window)) return mapped_ = event.xmap.window;
                // Told of its caption from now on, in case it comes later.
                XSelectInput(display_, event.xmap.window, PropertyChangeMask);
                mappedUntitled.push_back(event.xmap.window);
                if (Titled(event.xmap.window)) return mapped_ = event.xmap.window;
            } else if (event.type == PropertyNotify &&
                       std::ranges::count(mappedUntitled, event.xproperty.window) &&
                       Titled(event.xproperty.window)) {
                return mapped_ = event.xproperty.window;
            }
            return Window{0};
        });
        return found;
    }

    // The time at which the program first drew into the window that
    // WaitForWindow found; nothing if it drew nothing within `timeout`.
    std::optional<Clock::time_point> WaitForDrawing(std::chrono::milliseconds timeout) {
        if (!mapped_) return std::nullopt;
        return Wait(timeout, [&](const XEvent& event) {
            const bool drawn = event.type == damageEvent_ + XDamageNotify &&
                               reinterpret_cast<const XDamageNotifyEvent&>(event).drawable == mapped_;
            return drawn ? mapped_ : Window{0};
        });
    }

private:
    // Handles events until `found` names a window for one of them, and
    // returns the moment that event was read.
    template <class Found>
    std::optional<Clock::time_point> Wait(std::chrono::milliseconds timeout, Found found) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                const auto now = Clock::now();
                Track(event);
                if (found(event)) return now;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= std::chrono::milliseconds::zero()) return std::nullopt;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        }
    }

    // Every top-level window is watched for drawing from its creation on,
    // so that none is missed between its map and our hearing of the map.
    // The server frees a window's damage record with the window.
    void Track(const XEvent& event) {
        if (event.type == CreateNotify)
            XDamageCreate(display_, event.xcreatewindow.window, XDamageReportNonEmpty);
    }

    bool OfProcess(Window window, int pid) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        const bool ours =
            XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &items, &left, &data) == Success &&
            data && items == 1 && static_cast<int>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data) XFree(data);
        return ours;
    }
    bool Titled(Window window) {
        char* name = nullptr;
        const bool titled = XFetchName(display_, window, &name) && name && Caption == name;
        if (name) XFree(name);
        return titled;
    }

    Display* display_;
    int damageEvent_ = 0;
    Window mapped_ = 0;
};

// What /proc says of a process's memory, in KiB: the pages it alone maps
// (its unique set, USS) and all it has resident (RSS).
struct Memory {
    double UniqueKiB = 0, ResidentKiB = 0;
};

std::optional<Memory> MemoryOf(int pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Memory memory;
    bool read = false;
    // Lines of "Name:  value kB", after one that names the address range.
    std::string line;
    while (std::getline(rollup, line)) {
        char name[64];
        double kib = 0;
        if (std::sscanf(line.c_str(), "%63s %lf kB", name, &kib) != 2) continue;
        const std::string_view field = name;
        if (field == "Rss:") memory.ResidentKiB = kib, read = true;
        if (field == "Private_Clean:" || field == "Private_Dirty:") memory.UniqueKiB += kib;
    }
    if (!read) return std::nullopt;
    return memory;
}

// Whether a process other than `pid` and this one maps Qt's core library.
// The pages of Qt that it uses too then count as shared, not in USS; on a
// shared machine that happens whenever another Qt program runs.
bool AnotherQtProgramRuns(int pid) {
    const std::string self = std::to_string(getpid()), measured = std::to_string(pid);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || name == self || name == measured)
            continue;
        std::ifstream maps(entry.path() / "maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find("/libQt6Core.so") != std::string::npos) return true;
    }
    return false;
}

struct Controls {
    Accessible Form, Group, Blue, Red, Disable, Enable;
};

std::optional<Controls> FindControls(int pid) {
    Controls c;
    const Accessible application = WaitForApplication(pid);
    if (!application) return std::nullopt;
    // By its name alone: a plain Qt top-level widget tells the bus it is a
    // "filler", where ours says it is a frame.
    if (!WaitUntil([&] { return static_cast<bool>(c.Form = FindDescendant(application, Caption)); }))
        return std::nullopt;
    c.Group = FindDescendant(c.Form, "Radiogroup1");
    c.Blue = FindDescendant(c.Group, "Blue", ATSPI_ROLE_RADIO_BUTTON);
    c.Red = FindDescendant(c.Group, "Red", ATSPI_ROLE_RADIO_BUTTON);
    c.Disable = FindDescendant(c.Form, "Enabled=false", ATSPI_ROLE_PUSH_BUTTON);
    c.Enable = FindDescendant(c.Form, "Enabled=true", ATSPI_ROLE_PUSH_BUTTON);
    if (!c.Group || !c.Blue || !c.Red || !c.Disable || !c.Enable) return std::nullopt;
    if (!WaitUntil([&] { return c.Blue.Has(ATSPI_STATE_SHOWING) && c.Red.Has(ATSPI_STATE_SHOWING); }))
        return std::nullopt;
    return c;
}

// Where a click lands: on a choice's mark, which takes the click in any Qt
// radio button however wide; on a push button's middle.
struct Target {
    int X = 0, Y = 0;
};
Target MarkOf(const ScreenRect& r) { return {r.Left + 8, r.Top + r.Height / 2}; }
Target MiddleOf(const ScreenRect& r) { return {r.Left + r.Width / 2, r.Top + r.Height / 2}; }

// Each step's effect, as the bus shows it, is waited for before the next.
template <class Condition>
bool Shows(Condition condition) {
    return WaitUntil(condition, DefaultWait, 1ms);
}

// One select, disable and enable round, choosing `choice`; nothing if the
// program did not show a step's effect in time.
std::optional<double> Round(Desktop& desktop, const Controls& c, const Accessible& choice, Target mark,
                            Target disable, Target enable) {
    const auto start = Clock::now();
    desktop.ClickAt(mark.X, mark.Y);
    if (!Shows([&] { return choice.Has(ATSPI_STATE_CHECKED); })) return std::nullopt;
    desktop.ClickAt(disable.X, disable.Y);
    if (!Shows([&] { return !c.Blue.Has(ATSPI_STATE_ENABLED) && !c.Red.Has(ATSPI_STATE_ENABLED); }))
        return std::nullopt;
    desktop.ClickAt(enable.X, enable.Y);
    if (!Shows([&] { return c.Blue.Has(ATSPI_STATE_ENABLED) && c.Red.Has(ATSPI_STATE_ENABLED); }))
        return std::nullopt;
    const auto end = Clock::now();
    if (!choice.Has(ATSPI_STATE_CHECKED)) return std::nullopt;
    return Milliseconds(end - start);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Run {
    double StartupMs = 0, DrawnMs = 0, UniqueKiB = 0, ResidentKiB = 0, ShownUniqueKiB = 0,
           ShownResidentKiB = 0, RoundMs = 0;
    bool SharedQt = false;  // another Qt program ran when the memory was read at the map
};

std::optional<Run> MeasureRun(MapWatch& watch, Desktop& desktop, const std::string& path, int rounds,
                              std::string& error) {
    watch.Drain();
    const auto start = Clock::now();
    Process program(path);
    const auto mapped = watch.WaitForWindow(program.Id(), DefaultWait);
    if (!mapped) {
        error = "no window titled Form1 was mapped";
        return std::nullopt;
    }
    Run run;
    run.StartupMs = Milliseconds(*mapped - start);
    const auto memory = MemoryOf(program.Id());
    if (!memory) {
        error = "cannot read the process's memory from /proc";
        return std::nullopt;
    }
    run.UniqueKiB = memory->UniqueKiB;
    run.ResidentKiB = memory->ResidentKiB;
    // Drawing that comes while the memory is read is timed when it is read, a
    // fraction of a millisecond late.
    const auto drawn = watch.WaitForDrawing(DefaultWait);
    if (!drawn) {
        error = "the program drew nothing into its window";
        return std::nullopt;
    }
    run.DrawnMs = Milliseconds(*drawn - start);
    run.SharedQt = AnotherQtProgramRuns(program.Id());

    const auto controls = FindControls(program.Id());
    if (!controls) {
        error = "the window's controls did not show on the accessibility bus";
        return std::nullopt;
    }
    const auto shown = MemoryOf(program.Id());
    if (!shown) {
        error = "cannot read the process's memory from /proc";
        return std::nullopt;
    }
    run.ShownUniqueKiB = shown->UniqueKiB;
    run.ShownResidentKiB = shown->ResidentKiB;
    const Target blue = MarkOf(controls->Blue.Extents()), red = MarkOf(controls->Red.Extents()),
                 disable = MiddleOf(controls->Disable.Extents()),
                 enable = MiddleOf(controls->Enable.Extents());
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const bool pickRed = i % 2;
        const auto time = Round(desktop, *controls, pickRed ? controls->Red : controls->Blue,
                                pickRed ? red : blue, disable, enable);
        if (!time) {
            error = "a round did not show its choice selected, the group disabled and enabled again";
            return std::nullopt;
        }
        times.push_back(*time);
    }
    run.RoundMs = Median(times);

    const Window window = desktop.FindWindow(program.Id(), Caption);
    desktop.CloseAndWait(program, window);
    if (program.Running()) {
        error = "the program did not end when its window was closed";
        return std::nullopt;
    }
    return run;
}

constexpr bench::Figure<Run> Figures[] = {
    {"Start-up to mapped with its caption", "ms", &Run::StartupMs},
    {"Start-up to its first drawing", "ms", &Run::DrawnMs},
    {"Unique memory (USS) then", "KiB", &Run::UniqueKiB},
    {"Resident set (RSS) then", "KiB", &Run::ResidentKiB},
    {"Unique memory (USS) once the controls show", "KiB", &Run::ShownUniqueKiB},
    {"Resident set (RSS) once the controls show", "KiB", &Run::ShownResidentKiB},
    {"Select, disable, enable round", "ms", &Run::RoundMs},
};

void PrintSummary(const std::vector<Run>& ours, const std::vector<Run>& reference) {
    bench::PrintFigures<Run>(Figures, ours, reference);
    const auto shared =
        std::ranges::count_if(ours, &Run::SharedQt) + std::ranges::count_if(reference, &Run::SharedQt);
    if (shared > 0)
        std::printf(
            "\nAt %td of the %zu readings at the map another Qt program ran, whose pages of the Qt libraries "
            "then counted as shared, not in USS.\n",
            shared, ours.size() + reference.size());
}

int Layout(const std::string& path) {
    MapWatch watch;
    Desktop desktop;
    Process program(path);
    const auto controls =
        watch.WaitForWindow(program.Id(), DefaultWait) ? FindControls(program.Id()) : std::nullopt;
    if (!controls) {
        std::fprintf(stderr, "native_startup_driver: %s shows no window Form1 with its controls\n",
                     path.c_str());
        return 1;
    }
    const ScreenRect form = controls->Form.Extents();
    std::printf("window \"%s\" at %d,%d, %dx%d\n", controls->Form.Name().c_str(), form.Left, form.Top,
                form.Width, form.Height);
    for (const Accessible* control :
         {&controls->Disable, &controls->Group, &controls->Blue, &controls->Red, &controls->Enable}) {
        const ScreenRect r = control->Extents();
        std::printf("%s \"%s\": %d,%d %dx%d%s\n", control->RoleName().c_str(), control->Name().c_str(),
                    r.Left - form.Left, r.Top - form.Top, r.Width, r.Height,
                    control->Has(ATSPI_STATE_ENABLED) ? "" : " disabled");
    }
    const Window window = desktop.FindWindow(program.Id(), Caption);
    std::printf("icon images:");
    for (const Desktop::Icon& icon : desktop.WindowIcons(window))
        std::printf(" %dx%d", icon.Width, icon.Height);
    std::printf("\n");
    desktop.CloseAndWait(program, window);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: native_startup_driver [--runs N] [--rounds R] [--raw FILE] OURS REFERENCE\n"
                 "       native_startup_driver layout PROGRAM\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::ParseOptions(argc, argv);
    const std::vector<std::string> programs(options.Programs.begin(), options.Programs.end());
    const int runs = options.Runs, rounds = options.Rounds;
    const char* rawPath = options.RawPath;
    // A window may go between its map and our question about it; Xlib's
    // default handler would end the driver for that.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    try {
        if (programs.size() == 2 && programs[0] == "layout") return Layout(programs[1]);
        if (programs.size() != 2 || runs < 1 || rounds < 1) return Usage();

        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> rawFile(
            rawPath ? std::fopen(rawPath, "w") : nullptr, &std::fclose);
        std::FILE* raw = rawFile.get();
        if (raw)
            std::fprintf(
                raw,
                "program\trun\tstartup_ms\tdrawn_ms\tuss_kib\trss_kib\tshown_uss_kib\tshown_rss_kib\tround_"
                "ms\tshared_qt\n");
        MapWatch watch;
        Desktop desktop;
        std::array<std::vector<Run>, 2> results;
        // Run 0 of each warms the file cache and the font cache and is not counted.
        for (int run = 0; run <= runs; ++run) {
            // Pairs alternate which program goes first, so neither always follows the other.
            for (const int which : run % 2 ? std::array{1, 0} : std::array{0, 1}) {
                std::string error;
                const auto measured = MeasureRun(watch, desktop, programs[which], rounds, error);
                if (!measured) {
                    std::fprintf(stderr, "native_startup_driver: %s, run %d: %s\n", programs[which].c_str(),
                                 run, error.c_str());
                    return 1;
                }
                if (run == 0) continue;
                results[which].push_back(*measured);
                if (raw)
                    std::fprintf(raw, "%s\t%d\t%.2f\t%.2f\t%.0f\t%.0f\t%.0f\t%.0f\t%.2f\t%d\n",
                                 which ? "reference" : "ours", run, measured->StartupMs, measured->DrawnMs,
                                 measured->UniqueKiB, measured->ResidentKiB, measured->ShownUniqueKiB,
                                 measured->ShownResidentKiB, measured->RoundMs, measured->SharedQt ? 1 : 0);
            }
        }
        PrintSummary(results[0], results[1]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "native_startup_driver: %s\n", error.what());
        return 1;
    }
}
