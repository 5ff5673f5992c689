// Starts the program built without its window's stored description and reads
// what its error handler writes to standard error before the error box shows:
// the message and the back-trace of where the error was raised.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

namespace cl {
namespace {

struct HandleCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::wstring WindowsPath(std::string path) {
    if (path.starts_with('/')) path = "Z:" + path;
    std::wstring wide(path.begin(), path.end());
    for (auto& c : wide)
        if (c == L'/') c = L'\\';
    return wide;
}

bool HasVisibleWindow(DWORD processId) {
    struct Search {
        DWORD id;
        bool found;
    } search{processId, false};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s.id && IsWindowVisible(window)) s.found = true;
            return !s.found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs `exe` with standard error in a file until it shows a window or ends, then
// ends it, and returns what it wrote.
std::string StandardErrorOf(const std::string& exe) {
    wchar_t dir[MAX_PATH + 1]{}, file[MAX_PATH + 1]{};
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"bt", 0, file);
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    const Handle output(CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (output.get() == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create a file for standard error");

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = output.get();
    startup.hStdOutput = output.get();
    PROCESS_INFORMATION info{};
    const auto path = WindowsPath(exe);
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info))
        throw std::runtime_error("cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")");
    const Handle process(info.hProcess);
    CloseHandle(info.hThread);

    // The handler writes before it shows the error box, so a visible window means the text is complete.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (WaitForSingleObject(process.get(), 100) == WAIT_TIMEOUT && !HasVisibleWindow(info.dwProcessId) &&
           std::chrono::steady_clock::now() < deadline) {}
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), 10000);

    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    DeleteFileW(file);
    return text.str();
}

std::vector<std::string> FrameLines(const std::string& text) {
    std::vector<std::string> frames;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("  0x")) frames.push_back(line);
    return frames;
}

// The line of the entry's call that builds the window, where the error is raised.
int CreateFormLine() {
    std::ifstream source(CL_SOURCE_DIR "/src/radiogroup.cpp");
    int number = 0;
    for (std::string line; std::getline(source, line);) {
        ++number;
        if (line.find("CreateForm") != std::string::npos) return number;
    }
    return 0;
}

const char* const kMessage = "Form resource TForm1 not found.";

TEST(StartupBacktrace, EntryFrameNamesEntrySourceAndLine) {
    const auto text = StandardErrorOf(CL_NOFORM_EXE);
    EXPECT_NE(text.find(kMessage), std::string::npos) << text;
    const auto line = CreateFormLine();
    ASSERT_GT(line, 0) << "no CreateForm call in the entry's source";
    const std::regex entryFrame(
        "^  0x[0-9a-f]{16}  in Main\\(\\) at .*src[/\\\\]radiogroup\\.cpp:" + std::to_string(line) + "$");
    const auto frames = FrameLines(text);
    ASSERT_FALSE(frames.empty()) << text;
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const std::string& f) {
        return std::regex_match(f, entryFrame);
    })) << text;
}

TEST(StartupBacktrace, WithoutLineInformationFramesAreBareAddresses) {
    const auto text = StandardErrorOf(CL_NOFORM_NOLINES_EXE);
    EXPECT_NE(text.find(kMessage), std::string::npos) << text;
    const auto frames = FrameLines(text);
    EXPECT_GE(frames.size(), 3u) << text;
    const std::regex bare("^  0x[0-9a-f]{16}$");
    for (const auto& frame : frames)
        EXPECT_TRUE(std::regex_match(frame, bare)) << frame;
}

}  // namespace
}  // namespace cl
