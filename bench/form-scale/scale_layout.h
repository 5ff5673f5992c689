#pragma once

// The controls of the scale benchmark's forms: what generate.py writes into
// each description, for the plain reference programs, which make the same
// controls at the same places with the same captions. Controls fill rows of
// 40 cells from the form's top left; the window shows those of the first
// rows, the others lie beyond its edges, as in both programs.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace scale {

enum class ControlKind { Button, CheckBox, Label, RadioGroup };

struct Control {
    ControlKind Kind;
    std::string Caption;  // also its name in the description
    int Left, Top, Width, Height;
};

inline constexpr int Columns = 40, Margin = 8;
inline constexpr int FormLeft = 100, FormTop = 50, FormWidth = 800, FormHeight = 600;

// The controls of set "buttons" or "mixed" (every kind in turn) of `count` controls.
inline std::vector<Control> Controls(std::string_view set, int count) {
    struct KindInfo {
        ControlKind Kind;
        const char* Name;
        int Width, Height;
    };
    static constexpr KindInfo kinds[] = {{ControlKind::Button, "Button", 75, 25},
                                         {ControlKind::CheckBox, "CheckBox", 120, 19},
                                         {ControlKind::Label, "Label", 120, 15},
                                         {ControlKind::RadioGroup, "RadioGroup", 185, 105}};
    const bool mixed = set == "mixed";
    const int cellWidth = mixed ? 195 : 80, cellHeight = mixed ? 115 : 30;
    std::vector<Control> controls;
    controls.reserve(static_cast<std::size_t>(count));
    int counts[4] = {};
    for (int i = 0; i < count; ++i) {
        const KindInfo& kind = kinds[mixed ? i % 4 : 0];
        const int number = ++counts[static_cast<int>(kind.Kind)];
        controls.push_back({kind.Kind, kind.Name + std::to_string(number), Margin + i % Columns * cellWidth,
                            Margin + i / Columns * cellHeight, kind.Width, kind.Height});
    }
    return controls;
}

// The set and count from a reference program's command line: SET COUNT.
struct Arguments {
    std::string Set;
    int Count = 0;
    const char* PhasesPath = nullptr;  // --phases FILE: time the phases in-process, then end
};

inline Arguments ParseArguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--phases" && i + 1 < argc)
            arguments.PhasesPath = argv[++i];
        else if (arguments.Set.empty())
            arguments.Set = arg;
        else
            arguments.Count = std::atoi(argv[i]);
    }
    if ((arguments.Set != "buttons" && arguments.Set != "mixed") || arguments.Count < 1) {
        std::fprintf(stderr, "usage: %s buttons|mixed COUNT [--phases FILE]\n",
                     argc > 0 ? argv[0] : "reference");
        std::exit(2);
    }
    return arguments;
}

// What a run with --phases writes: nanoseconds of each phase, on one line.
inline void WritePhases(const char* path, double decodeNs, double buildNs, double showNs) {
    if (std::FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "%.0f %.0f %.0f\n", decodeNs, buildNs, showNs);
        std::fclose(out);
    }
}

// Times `phase`, and under callgrind counts it apart under `name`.
template <class Phase>
double TimedPhase([[maybe_unused]] const char* name, Phase&& phase) {
#ifdef CALLGRIND_ZERO_STATS
    CALLGRIND_ZERO_STATS;
#endif
    const auto start = std::chrono::steady_clock::now();
    phase();
    const auto end = std::chrono::steady_clock::now();
#ifdef CALLGRIND_DUMP_STATS_AT
    CALLGRIND_DUMP_STATS_AT(name);
#endif
    return std::chrono::duration<double, std::nano>(end - start).count();
}

}  // namespace scale
