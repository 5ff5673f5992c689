// How long the preview takes from a save of its file to the window showing
// the change, and, as the baseline measured in the same run, from starting
// the preview to its window showing; the two alternate, round by round.
//
// Usage: preview_reload_bench PREVIEW DESCRIPTION [--saves N]
// Prints a Markdown table: median and quartiles of each, in milliseconds,
// the ratio of the medians and the median of each round's own ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "preview_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

std::string WithCaption(std::string description, const std::string& caption) {
    const std::string key = "Caption = '";
    const std::size_t value = description.find(key) + key.size();
    return description.replace(value, description.find('\'', value) - value, caption);
}

// Waits, polling, until the preview shows `caption`; the time it took from
// `start`, or a negative time after ten seconds.
double MillisecondsUntilShown(PreviewSession& preview, const std::string& caption, Clock::time_point start) {
    while (!preview.Shows(caption)) {
        if (Clock::now() - start > std::chrono::seconds(10)) return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return Milliseconds(Clock::now() - start).count();
}

// The value at `fraction` of the sorted values, between ranks.
double Quantile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const double rank = fraction * double(values.size() - 1);
    const std::size_t below = std::size_t(rank);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (rank - double(below));
}

void PrintRow(std::string_view name, const std::vector<double>& times) {
    std::printf("| %s | %.1f | %.1f | %.1f |\n", std::string(name).c_str(), Quantile(times, 0.25),
                Quantile(times, 0.5), Quantile(times, 0.75));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: preview_reload_bench PREVIEW DESCRIPTION [--saves N]\n";
        return 2;
    }
    const std::string preview = argv[1];
    const std::string description = FileText(argv[2]);
    int saves = 50;
    if (argc == 5 && std::string_view(argv[3]) == "--saves") saves = std::stoi(argv[4]);

    const fs::path folder =
        fs::temp_directory_path() /
        ("cl-preview-reload-bench-" + std::to_string(Clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    const fs::path watched = folder / "unit1.form", started = folder / "started.form";
    WriteFile(watched, WithCaption(description, "Reload 0"));

    std::vector<double> reloads, starts, ratios;
    {
        PreviewSession shown(preview, watched);
        if (MillisecondsUntilShown(shown, "Reload 0", Clock::now()) < 0) {
            std::cerr << "the preview did not show its window\n";
            return 1;
        }
        for (int round = 1; round <= saves; ++round) {
            const std::string caption = "Reload " + std::to_string(round);
            const std::string text = WithCaption(description, caption);
            // The baseline: a preview started afresh on the same text.
            WriteFile(started, text);
            auto start = Clock::now();
            double startup = 0;
            {
                PreviewSession fresh(preview, started);
                startup = MillisecondsUntilShown(fresh, caption, start);
            }
            start = Clock::now();
            WriteFile(watched, text);
            const double reload = MillisecondsUntilShown(shown, caption, start);
            if (reload < 0 || startup < 0) {
                std::cerr << "round " << round << ": the window did not show \"" << caption << "\"\n";
                return 1;
            }
            reloads.push_back(reload);
            starts.push_back(startup);
            ratios.push_back(reload / startup);
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);

    std::printf("| %d saves | lower quartile | median | upper quartile |\n|---|---|---|---|\n", saves);
    PrintRow("save to window shown, ms", reloads);
    PrintRow("start to window shown (baseline), ms", starts);
    std::printf("\nReload / start: %.2f (ratio of the medians), %.2f (median of each round's ratio).\n",
                Quantile(reloads, 0.5) / Quantile(starts, 0.5), Quantile(ratios, 0.5));
    return 0;
}
