// Starts the program built without its window's stored description and reads
// what its error handler writes to standard error before the error box shows:
// the message and the back-trace of where the error was raised.
#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#ifndef _WIN32
extern char** environ;
#endif

namespace cl {
namespace {

#ifdef _WIN32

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
        DWORD Id;
        bool Found;
    } search{processId, false};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s.Id && IsWindowVisible(window)) s.Found = true;
            return !s.Found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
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
#else
// Runs `exe` on Qt's offscreen platform with standard error in a pipe until
// the error's text is in, then ends it. The text ends at a line's end, and
// nothing follows it while the error box waits.
std::string StandardErrorOf(const std::string& exe) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen"};
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with("QT_QPA_PLATFORM=")) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = exe;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        throw std::runtime_error("cannot start " + exe);
    }

    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const bool complete = text.find("Error: ") != std::string::npos && text.ends_with('\n');
        pollfd input{ends[0], POLLIN, 0};
        const int ready = poll(&input, 1, complete ? 500 : 1000);
        if (ready == 0 && complete) break;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got <= 0) break;  // the program ended
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return text;
}
#endif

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

const char* const Message = "Form resource TForm1 not found.";

TEST(StartupBacktrace, EntryFrameNamesEntrySourceAndLine) {
    const auto text = StandardErrorOf(CL_NOFORM_EXE);
    EXPECT_NE(text.find(Message), std::string::npos) << text;
    const auto line = CreateFormLine();
    ASSERT_GT(line, 0) << "no CreateForm call in the entry's source";
    // COFF symbols name it "Main()", DWARF "Main".
    const std::regex entryFrame(
        "^  0x[0-9a-f]{16}  in Main(\\(\\))? at .*src[/\\\\]radiogroup\\.cpp:" + std::to_string(line) + "$");
    const auto frames = FrameLines(text);
    ASSERT_FALSE(frames.empty()) << text;
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const std::string& f) {
        return std::regex_match(f, entryFrame);
    })) << text;
}

TEST(StartupBacktrace, WithoutLineInformationFramesAreBareAddresses) {
    const auto text = StandardErrorOf(CL_NOFORM_NOLINES_EXE);
    EXPECT_NE(text.find(Message), std::string::npos) << text;
    // The program's own frames are bare addresses; a system library's line
    // information may still name the frames that are its own.
    const std::regex bare("^  0x[0-9a-f]{16}$"), ours(" at (src|lib)[/\\\\]");
    const auto frames = FrameLines(text);
    EXPECT_GE(std::count_if(frames.begin(), frames.end(),
                            [&](const std::string& f) { return std::regex_match(f, bare); }),
              3)
        << text;
    for (const auto& frame : frames)
        EXPECT_FALSE(std::regex_search(frame, ours)) << frame;
}

}  // namespace
}  // namespace cl
