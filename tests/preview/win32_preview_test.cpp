// The preview command as it ships on Windows, run under Wine and driven
// from outside through its windows and real input, on a copy of the
// program's description in a folder of its own, case by case from the
// table the native suite reads too.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "desktop.h"
#include "preview_cases.h"
#include "preview_scenario.h"

namespace blackbox {
namespace {

using namespace preview_cases;
namespace fs = std::filesystem;

// An inheritable handle of a file that a started program writes to.
class OutputFile {
public:
    explicit OutputFile(const fs::path& path) {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        // Sharing for reading lets a test look at what the preview has said while it still runs.
        // CREATE_ALWAYS empties a file left by an earlier start, so old messages cannot satisfy a
        // later check.
        handle_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make " + path.string());
    }
    ~OutputFile() { CloseHandle(handle_); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The preview started with `arguments`, its standard output and error
// going to files.
class PreviewProcess {
public:
    PreviewProcess(const std::vector<std::string>& arguments, const fs::path& output, const fs::path& errors)
        : output_(output), errors_(errors) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = output_.Get();
        startup.hStdError = errors_.Get();
        const std::wstring program = ProgramPath("RADIOGROUP_PREVIEW_EXE");
        std::wstring commandLine = L"\"" + program + L"\"";
        for (const std::string& argument : arguments)
            commandLine += L" \"" + Wide(argument) + L"\"";
        PROCESS_INFORMATION info{};
        const bool started = StartRetryingSystemFailure(
            [&] {
                // CreateProcessW may write to the command line, hence the mutable buffer. TRUE
                // passes on the inheritable handles; without it the preview's output would not
                // reach the files.
                return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info) != FALSE;
            },
            Narrow(program));
        if (!started)
            throw std::runtime_error("cannot start the preview (error " + std::to_string(GetLastError()) +
                                     ")");
        // The process handle is kept for waiting and for the exit status. While it is open the id
        // cannot go to another process, so Windows() cannot list a stranger's windows.
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        id_ = info.dwProcessId;
    }
    ~PreviewProcess() {
        // Ending a process is asynchronous. The wait of up to five seconds lets it release its
        // files before the fixture removes their folder.
        if (!ExitStatus()) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
    }
    PreviewProcess(const PreviewProcess&) = delete;
    PreviewProcess& operator=(const PreviewProcess&) = delete;

    DWORD Id() const { return id_; }
    // The exit status, or nothing while it runs.
    std::optional<int> ExitStatus() const {
        // The wait of zero length tells running from ended. GetExitCodeProcess alone could not: it
        // gives 259 for a running process, which an ended one may return too.
        DWORD status = 0;
        if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0 || !GetExitCodeProcess(process_, &status))
            return std::nullopt;
        return static_cast<int>(status);
    }

private:
    OutputFile output_, errors_;
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// Answers the calls that PlayCase and PlayCommandLine make on a suite. Start comes first, since
// Windows() follows preview_ without a check, while ExitStatus() gives nothing before a start.
class Win32Preview : public ::testing::Test {
public:
    void Start(const std::vector<std::string>& arguments) {
        preview_ = std::make_unique<PreviewProcess>(arguments, folder_.OutputFile(), folder_.ErrorsFile());
    }

    std::vector<HWND> Windows() const { return VisibleTopLevelWindows(preview_->Id()); }
    std::string CaptionOf(HWND window) const { return Narrow(Text(window)); }
    HWND ControlIn(HWND window, std::string_view caption) const {
        return FindDescendant(window, Wide(caption));
    }
    // The qualifier reaches the namespace's function; the plain name would be this method, calling
    // itself without end.
    bool IsChecked(HWND control) const { return blackbox::IsChecked(control); }
    bool IsEnabled(HWND control) const { return IsWindowEnabled(control) != FALSE; }
    bool HasFocus(HWND window, HWND control) const { return IsWithin(FocusedWindow(window), control); }
    preview_cases::Placement PlaceOf(HWND window) const {
        const blackbox::Placement place = PlacementOf(window);
        return {int(place.Left), int(place.Top), int(place.ClientWidth), int(place.ClientHeight)};
    }
    // ShowsInTime passes the window that matched a step. A step that asks only about errors or the
    // exit status leaves the former one in place, so the first Click, Move or Close needs an
    // earlier step that expected something of a window.
    void Keep(HWND window) { form_ = window; }

    void Click(std::string_view caption) const { blackbox::Click(ControlIn(form_, caption)); }
    void Move(Point to) const {
        SetWindowPos(form_, nullptr, to.Left, to.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void Close() const { RequestClose(form_); }
    std::optional<int> ExitStatus() const { return preview_ ? preview_->ExitStatus() : std::nullopt; }

protected:
    Win32Preview()
        : folder_(TempFolder(), "cl-wine-preview-" + std::to_string(GetCurrentProcessId()), Description()) {}

    static fs::path TempFolder() {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        return temp;
    }
    static std::string Description() {
        return preview_edits::FileText(fs::path(WindowsPath(CL_SOURCE_DIR)) / "src" /
                                       preview_edits::FileName);
    }

    // Declared before preview_ and so destroyed after it: the preview has ended and its output
    // handles are closed when the folder goes. Windows would refuse to delete files held open this
    // way.
    PreviewFolder folder_;
    std::unique_ptr<PreviewProcess> preview_;
    HWND form_ = nullptr;
};

// The fixture is a Test already, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class Win32PreviewCase : public Win32Preview, public ::testing::WithParamInterface<Case> {};
TEST_P(Win32PreviewCase, ShowsWhatEachStepLeadsTo) { PlayCase(*this, folder_, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, Win32PreviewCase, ::testing::ValuesIn(Cases), CaseName);

class Win32PreviewCommandLine : public Win32Preview, public ::testing::WithParamInterface<CommandLine> {};
TEST_P(Win32PreviewCommandLine, EndsWithItsStatusAndSaysWhy) { PlayCommandLine(*this, folder_, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, Win32PreviewCommandLine, ::testing::ValuesIn(CommandLines), CaseName);

}  // namespace
}  // namespace blackbox
