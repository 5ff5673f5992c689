#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "core/exceptions.h"
#include "preview/file_watcher.h"

namespace cl {

namespace {

// A file descriptor, closed when this goes away.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void RaiseErrno(const std::string& what) { throw Exception(what + ": " + std::strerror(errno)); }

}  // namespace

class FileWatcher::System {
public:
    System(const std::filesystem::path& file, std::function<void()> changed)
        : changed_(std::move(changed)), name_(file.filename().string()) {
        if (inotify_.Get() < 0) RaiseErrno("cannot watch files");
        if (stop_.Get() < 0) RaiseErrno("cannot watch files");
        const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
        // The folder, not the file: an editor that saves by rename replaces
        // the file's inode. Only the ends of saves count: a file deleted
        // and not yet written again leaves the window as it is.
        constexpr std::uint32_t events = IN_CLOSE_WRITE | IN_MOVED_TO;
        if (inotify_add_watch(inotify_.Get(), folder.c_str(), events) < 0)
            RaiseErrno("cannot watch the folder " + folder.string());
        thread_ = std::thread([this] { Watch(); });
    }

    ~System() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(stop_.Get(), &one, sizeof(one));
        thread_.join();
    }
    System(const System&) = delete;
    System& operator=(const System&) = delete;

private:
    enum class Wait { Change, Quiet, Stop };

    // Waits up to `timeout` (-1: for ever) for a change to the file.
    Wait WaitForChange(int timeout) {
        for (;;) {
            pollfd fds[2] = {{inotify_.Get(), POLLIN, 0}, {stop_.Get(), POLLIN, 0}};
            const int ready = poll(fds, 2, timeout);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return Wait::Quiet;
            if (fds[1].revents) return Wait::Stop;
            if (ReadEvents()) return Wait::Change;
        }
    }

    // True when one of the events read names the file.
    bool ReadEvents() {
        alignas(inotify_event) char buffer[4096];
        const ssize_t length = read(inotify_.Get(), buffer, sizeof(buffer));
        if (length <= 0) return false;
        bool ours = false;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // A full queue drops events: the file may have changed.
            if ((event->mask & IN_Q_OVERFLOW) || (event->len && name_ == event->name)) ours = true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
        return ours;
    }

    void Watch() {
        for (;;) {
            if (WaitForChange(-1) == Wait::Stop) return;
            // Saves already queued behind it are read with it.
            for (Wait wait; (wait = WaitForChange(0)) != Wait::Quiet;)
                if (wait == Wait::Stop) return;
            changed_();
        }
    }

    std::function<void()> changed_;
    std::string name_;
    Descriptor inotify_{inotify_init1(IN_NONBLOCK | IN_CLOEXEC)};
    Descriptor stop_{eventfd(0, EFD_CLOEXEC)};
    std::thread thread_;
};

// inotify tells when a save ends, so nothing waits for the folder to settle.
FileWatcher::FileWatcher(const std::filesystem::path& file, std::function<void()> changed,
                         std::chrono::milliseconds /*settle*/)
    : system_(std::make_unique<System>(file, std::move(changed))) {}

FileWatcher::~FileWatcher() = default;

}  // namespace cl
