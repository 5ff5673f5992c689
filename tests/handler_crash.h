#pragma once

// What the handler crash probe (handler_crash_probe.cpp) shows, and what a
// user gets when its handler crashes, for the black-box suites of both
// builds.

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

namespace handler_crash {

inline constexpr std::string_view FormCaption = "Handler crash", Button = "Crash";

// The first line the crash report writes to standard error.
inline constexpr std::string_view ReportFirstLine =
    "Crash: invalid memory access at address 0x0000000000000010";

// True when `report`, what the probe wrote to standard error, starts with
// the crash report's first line and then the frame of the faulting
// instruction: in the handler, at the line of the probe's source where it
// writes to nothing.
inline bool ReportsTheHandlersFault(const std::string& report, const std::string& sourceDir) {
    std::ifstream source(sourceDir + "/tests/handler_crash_probe.cpp");
    int number = 0, faultLine = 0;
    for (std::string line; std::getline(source, line);) {
        ++number;
        if (line.find("*reinterpret_cast<volatile int*>") != std::string::npos) faultLine = number;
    }
    const std::regex frame("  0x[0-9a-f]{16}  in .*CrashClick.* at tests[/\\\\]handler_crash_probe\\.cpp:" +
                           std::to_string(faultLine));
    std::istringstream lines(report);
    std::string first, second;
    return faultLine > 0 && std::getline(lines, first) && first == ReportFirstLine &&
           std::getline(lines, second) && std::regex_match(second, frame);
}

}  // namespace handler_crash
