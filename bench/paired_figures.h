#pragma once

// What both start-up benchmarks print of their runs: for each figure the
// medians and quartiles of ours and of the reference, the ratio of the
// medians, and the median of each run's ratio to the reference run beside
// it, which a machine whose speed drifts during the benchmark disturbs less.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace bench {

// The value at fraction `q` of the sorted values, interpolating between neighbours.
inline double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const auto above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

inline std::string Spread(const std::vector<double>& values) {
    char text[96];
    std::snprintf(text, sizeof text, "%.1f (%.1f to %.1f)", Quantile(values, 0.5), Quantile(values, 0.25),
                  Quantile(values, 0.75));
    return text;
}

// One figure of a run: its name, its unit and where a run keeps it.
template <class Run>
struct Figure {
    const char* Name;
    const char* Unit;
    double Run::*Value;
};

// The table of `figures`, ours against the reference run for run.
template <class Run>
void PrintFigures(std::span<const Figure<Run>> figures, const std::vector<Run>& ours,
                  const std::vector<Run>& reference) {
    std::printf(
        "| Figure | ours: median (quartiles) | reference: median (quartiles) | ours / reference | "
        "paired runs: median ratio |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const Figure<Run>& figure : figures) {
        std::vector<double> a, b, paired;
        for (std::size_t i = 0; i < ours.size() && i < reference.size(); ++i) {
            a.push_back(ours[i].*figure.Value);
            b.push_back(reference[i].*figure.Value);
            paired.push_back(a.back() / b.back());
        }
        std::printf("| %s (%s) | %s | %s | %.2f | %.2f |\n", figure.Name, figure.Unit, Spread(a).c_str(),
                    Spread(b).c_str(), Quantile(a, 0.5) / Quantile(b, 0.5), Quantile(paired, 0.5));
    }
}

// What both drivers are told: how many runs of each program, how many rounds
// in each run, where to write every run's figures, and the programs.
struct Options {
    int Runs = 20, Rounds = 3;
    const char* RawPath = nullptr;
    std::vector<const char*> Programs;
};

inline Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--runs") && hasValue)
            options.Runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--rounds") && hasValue)
            options.Rounds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--raw") && hasValue)
            options.RawPath = argv[++i];
        else
            options.Programs.push_back(argv[i]);
    }
    return options;
}

}  // namespace bench
