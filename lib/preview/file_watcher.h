#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace cl {

// Watches one file for saves on a thread of its own, by its folder, so
// that a save by rename or by delete and re-create is seen as well as a
// write in place. `changed` runs on that thread once a save is complete:
// on Linux when the file is closed after writing or renamed into place; on
// Windows, whose notifications tell neither, when the folder has seen no
// change for the settle time, so that the writes of one save count once.
// It may also run for another file of the folder, so its caller reads the
// file to see what changed; it must not raise. Stopped and joined when
// this goes away.
class FileWatcher {
public:
    // Long enough for the writes of an editor's save, short enough not to be seen.
    static constexpr std::chrono::milliseconds DefaultSettle{15};

    // Raises the library's Exception, naming the folder, when it cannot be
    // watched. `settle` counts on Windows only.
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
