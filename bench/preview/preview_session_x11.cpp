/*
 * Spawns the preview as a child process and keeps its pid, by which Shows asks the X desktop for a
 * window with the caption and the destructor kills it.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

#include "desktop.h"
#include "preview_session.h"

extern char** environ;

namespace {
// Windows come and go while the tree is walked: one gone before it is asked
// about is no error here, where Xlib's default would end the process.
int IgnoreGoneWindows(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow) return 0;
    char text[256] = {};
    XGetErrorText(error->display, error->error_code, text, sizeof(text));
    std::fprintf(stderr, "X error: %s\n", text);
    return 0;
}
}  // namespace

struct PreviewSession::System {
    native::Desktop Desktop;
    pid_t Pid = -1;
};

PreviewSession::PreviewSession(const std::string& executable, const std::filesystem::path& file)
    : system_(std::make_unique<System>()) {
    // Replaces the handler for the whole process, not just this session, and only after system_
    // has built its Desktop.
    XSetErrorHandler(IgnoreGoneWindows);
    std::string program = executable, path = file.string();
    char* argv[] = {program.data(), path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Silences the child's standard error alone; its standard output is still the one inherited
    // from here.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawn(&system_->Pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + program);
}

PreviewSession::~PreviewSession() {
    kill(system_->Pid, SIGKILL);
    // Reaps the killed child, which would otherwise stay a zombie; until this call its pid cannot
    // pass to another process.
    waitpid(system_->Pid, nullptr, 0);
}

bool PreviewSession::Shows(const std::string& caption) {
    return system_->Desktop.FindWindow(system_->Pid, caption) != 0;
}
