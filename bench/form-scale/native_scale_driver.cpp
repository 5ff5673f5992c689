// Times, from outside, programs that show a form titled "Form1", taking
// turns run by run so that all see the same machine: the scale benchmark's
// native driver (bench/form-scale.sh), on a private X server.
//
//   form-scale-driver --runs N COMMAND...
//       Each COMMAND is a program and its arguments in one word, split at
//       spaces. After one run of each that is not counted, runs each N
//       times, the first of each round in turn, and prints a line per run:
//       the command's index, the round, the milliseconds until the window
//       was mapped with its caption and until the program first drew into
//       it, its unique memory (USS, KiB) then, its private dirty memory
//       (KiB), and 1 if another Qt program ran then, whose pages of the Qt
//       libraries then counted as shared, not in USS (0 if not).
//   form-scale-driver layout COMMAND
//       Prints the controls of the program's window as the accessibility
//       bus shows them, sorted: role, name, place in the window and size;
//       for comparing two programs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "native_window_watch.h"

#include "native/accessible.h"
#include "native/desktop.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using bench::Clock;

constexpr auto WindowWait = 180s;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::vector<std::string> Words(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A started program, ended when this goes; its output goes nowhere.
class Started {
public:
    explicit Started(const std::vector<std::string>& words) {
        std::vector<char*> argv;
        for (const std::string& word : words)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error) throw std::runtime_error("cannot start " + words[0] + ": " + std::strerror(error));
    }
    ~Started() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    int Id() const { return pid_; }

private:
    pid_t pid_ = -1;
};

struct Run {
    double MappedMs = 0, DrawnMs = 0, UniqueKiB = 0, DirtyKiB = 0;
    bool SharedQt = false;
};

Run MeasureRun(bench::MapWatch& watch, const std::vector<std::string>& command) {
    watch.Drain();
    const auto start = Clock::now();
    Started program(command);
    const auto mapped = watch.WaitForWindow(program.Id(), WindowWait);
    if (!mapped) throw std::runtime_error(command[0] + ": no window titled Form1 was mapped");
    const auto drawn = watch.WaitForDrawing(WindowWait);
    if (!drawn) throw std::runtime_error(command[0] + ": nothing was drawn into its window");
    const auto memory = bench::MemoryOf(program.Id());
    if (!memory) throw std::runtime_error(command[0] + ": cannot read its memory from /proc");
    return {Milliseconds(*mapped - start), Milliseconds(*drawn - start), memory->UniqueKiB, memory->DirtyKiB,
            bench::AnotherQtProgramRuns(program.Id())};
}

void Describe(const native::Accessible& object, const native::ScreenRect& form,
              std::vector<std::string>& lines) {
    for (const native::Accessible& child : object.Children()) {
        const native::ScreenRect r = child.Extents();
        char place[64];
        std::snprintf(place, sizeof place, " %d,%d %dx%d", r.Left - form.Left, r.Top - form.Top, r.Width,
                      r.Height);
        lines.push_back(child.RoleName() + " \"" + child.Name() + "\"" + place);
        Describe(child, form, lines);
    }
}

int Layout(const std::vector<std::string>& command) {
    bench::MapWatch watch("Form1");
    Started program(command);
    if (!watch.WaitForWindow(program.Id(), WindowWait))
        throw std::runtime_error(command[0] + ": no window Form1");
    const native::Accessible application = native::WaitForApplication(program.Id());
    native::Accessible form;
    if (!native::WaitUntil(
            [&] { return static_cast<bool>(form = native::FindDescendant(application, "Form1")); }))
        throw std::runtime_error(command[0] + ": the window is not on the accessibility bus");
    std::vector<std::string> lines;
    // The controls may come a moment after the window.
    native::WaitUntil([&] {
        lines.clear();
        Describe(form, form.Extents(), lines);
        return !lines.empty();
    });
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    std::vector<std::vector<std::string>> commands;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            commands.push_back(Words(argv[i]));
    }
    if (commands.size() < 2 || runs < 1) {
        std::fprintf(
            stderr,
            "usage: form-scale-driver --runs N COMMAND...\n       form-scale-driver layout COMMAND\n");
        return 2;
    }
    // A window may go between its map and our question about it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    try {
        if (commands.size() == 2 && commands[0] == std::vector<std::string>{"layout"})
            return Layout(commands[1]);
        bench::MapWatch watch("Form1");
        const std::size_t count = commands.size();
        // Round 0 warms the file and font caches and is not counted.
        for (int round = 0; round <= runs; ++round)
            for (std::size_t step = 0; step < count; ++step) {
                const std::size_t which = (static_cast<std::size_t>(round) + step) % count;
                const Run run = MeasureRun(watch, commands[which]);
                if (round > 0)
                    std::printf("%zu\t%d\t%.2f\t%.2f\t%.0f\t%.0f\t%d\n", which, round, run.MappedMs,
                                run.DrawnMs, run.UniqueKiB, run.DirtyKiB, run.SharedQt ? 1 : 0);
            }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "form-scale-driver: %s\n", error.what());
        return 1;
    }
}
