#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace cl {

// Watches one file for changes on a thread of its own, by its folder, so
// that a save by rename or by delete and re-create is seen as well as a
// write in place. `changed` runs on that thread once a burst of changes
// has settled (no change for `settle`); it may also run for a change to
// another file of the folder, so its caller reads the file to see what
// changed. Stopped and joined when this goes away.
class FileWatcher {
public:
    static constexpr std::chrono::milliseconds DefaultSettle{15};

    // Raises the library's Exception, naming the folder, when it cannot be watched.
    FileWatcher(const std::filesystem::path& file, std::function<void()> changed,
                std::chrono::milliseconds settle = DefaultSettle);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

private:
    class System;  // inotify on Linux, change notifications on Windows
    std::unique_ptr<System> system_;
};

}  // namespace cl
