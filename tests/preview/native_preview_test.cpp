// The preview command as it ships natively, seen through the accessibility
// bus and driven with real X input, on a copy of the program's description
// in a folder of its own, case by case from the table the Wine suite reads
// too.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// Runs each case of the shared table against the native preview. The fixture starts the preview as
// a child process with its output in files, finds its windows through the accessibility bus, and
// sends clicks, moves and close requests through X. PlayCase and PlayCommandLine get the fixture
// itself and its folder, so its public methods are what a case is played with. Start comes first,
// then Windows, and a window must be handed to Keep before Click, Move or Close can act on it.
extern char** environ;

namespace native {
namespace {

using namespace preview_cases;
namespace fs = std::filesystem;

// The preview started with `arguments`, its standard output and error
// going to files.
class PreviewProcess {
public:
    PreviewProcess(const std::vector<std::string>& arguments, const fs::path& output,
                   const fs::path& errors) {
        const std::string program = ProgramPath("RADIOGROUP_PREVIEW_EXE");
        std::vector<std::string> args{program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        // These pointers lead into the strings of args, so args must be complete before this loop
        // and outlive the spawn.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The two streams go to separate files so that a case can tell usage text on standard
        // output from the same text on standard error.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawn returns the error number itself, which is why strerror gets the result and
        // not errno.
        const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) throw std::runtime_error("cannot start " + program + " (" + std::strerror(failed) + ")");
    }
    ~PreviewProcess() {
        // A preview that has ended was already reaped by ExitStatus; one still running is killed
        // and then waited for, so no zombie is left.
        if (ExitStatus()) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    PreviewProcess(const PreviewProcess&) = delete;
    PreviewProcess& operator=(const PreviewProcess&) = delete;

    int Id() const { return pid_; }
    // The exit status (128 + the signal, if one ended it), or nothing while it runs.
    std::optional<int> ExitStatus() {
        int raw = 0;
        // A child can be reaped only once, so its status is kept and later calls return it without
        // waiting again. An exit with 2 gives 2; an end by SIGKILL, signal 9, gives 137.
        if (!status_ && waitpid(pid_, &raw, WNOHANG) == pid_)
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

class NativePreview : public ::testing::Test {
public:
    void Start(const std::vector<std::string>& arguments) {
        preview_ = std::make_unique<PreviewProcess>(arguments, folder_.OutputFile(), folder_.ErrorsFile());
    }

    std::vector<Accessible> Windows() {
        // The lookup is repeated on each call until it succeeds, and until then the list is empty,
        // so a caller can poll while the preview starts.
        if (!application_) application_ = FindApplication(preview_->Id());
        std::vector<Accessible> frames;
        if (application_)
            for (const Accessible& window : application_.Children())
                if (window.Role() == ATSPI_ROLE_FRAME) frames.push_back(window);
        return frames;
    }
    std::string CaptionOf(const Accessible& window) const { return window.Name(); }
    Accessible ControlIn(const Accessible& window, std::string_view caption) const {
        return FindDescendant(window, caption);
    }
    bool IsChecked(const Accessible& control) const { return control.Has(ATSPI_STATE_CHECKED); }
    bool IsEnabled(const Accessible& control) const { return control.Has(ATSPI_STATE_ENABLED); }
    // The window is not needed here, since the control answers for its own focus.
    bool HasFocus(const Accessible&, const Accessible& control) const { return HoldsFocus(control); }
    Placement PlaceOf(const Accessible& window) const {
        const ScreenRect frame = window.Extents();
        return {frame.Left, frame.Top, frame.Width, frame.Height};
    }
    void Keep(const Accessible& window) { form_ = window; }

    void Click(std::string_view caption) { desktop_.Click(ControlIn(form_, caption)); }
    void Move(Point to) {
        // The current width and height are passed back, so only the place changes.
        const ScreenRect frame = form_.Extents();
        desktop_.MoveResize(XWindow(), to.Left, to.Top, frame.Width, frame.Height);
    }
    void Close() { desktop_.RequestClose(XWindow()); }
    std::optional<int> ExitStatus() { return preview_ ? preview_->ExitStatus() : std::nullopt; }

protected:
    // The process id in the folder's name keeps test processes running at once apart. The
    // description is read as text, so edits do not reach the source tree.
    NativePreview()
        : folder_(fs::temp_directory_path(), "cl-native-preview-" + std::to_string(getpid()),
                  preview_edits::FileText(fs::path(CL_SOURCE_DIR) / "src" / preview_edits::FileName)) {}

    // The X window of the one kept, found by its title.
    Window XWindow() {
        const Window window = desktop_.FindWindow(preview_->Id(), form_.Name());
        if (!window) throw std::runtime_error("no X window titled " + form_.Name());
        return window;
    }

    PreviewFolder folder_;
    Desktop desktop_;
    // Members are destroyed in reverse order, so the process is ended before desktop_ and folder_
    // go.
    std::unique_ptr<PreviewProcess> preview_;
    Accessible application_, form_;
};

class NativePreviewCase : public NativePreview, public ::testing::WithParamInterface<Case> {};
TEST_P(NativePreviewCase, ShowsWhatEachStepLeadsTo) { PlayCase(*this, folder_, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, NativePreviewCase, ::testing::ValuesIn(Cases), CaseName);

class NativePreviewCommandLine : public NativePreview, public ::testing::WithParamInterface<CommandLine> {};
TEST_P(NativePreviewCommandLine, EndsWithItsStatusAndSaysWhy) { PlayCommandLine(*this, folder_, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, NativePreviewCommandLine, ::testing::ValuesIn(CommandLines), CaseName);

}  // namespace
}  // namespace native
