// The file watcher as an editor's saves meet it, on each system: a save is
// read once it is complete, never while it is half-written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "preview/file_watcher.h"
#include "preview_edits.h"

namespace {

using namespace std::chrono_literals;
using cl::FileWatcher;
using preview_edits::FileText;
using preview_edits::WriteFile;
using ::testing::Each;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

// Longer than any save of these tests takes, even on a slow machine, so
// that on Windows each save falls inside it whatever the load.
constexpr std::chrono::milliseconds LongSettle = 2s;

const std::string TextBefore = "object Form1: TForm1\nend\n";

// A folder of its own holding the watched file with TextBefore, removed afterwards.
class Folder : public preview_edits::TestFolder {
public:
    Folder() : TestFolder("cl-watcher-", TextBefore) {}
};

// What a watcher's calls read of its file, in order, as the preview reads it.
class Reads {
public:
    explicit Reads(fs::path file) : file_(std::move(file)) {}

    std::function<void()> Callback() {
        return [this] {
            std::string text = FileText(file_);
            const std::lock_guard lock(mutex_);
            texts_.push_back(std::move(text));
            read_.notify_all();
        };
    }
    // True once a call has read `text`; false after a bound.
    bool WaitFor(const std::string& text) {
        std::unique_lock lock(mutex_);
        return read_.wait_for(lock, 10s, [&] { return std::ranges::find(texts_, text) != texts_.end(); });
    }
    std::vector<std::string> All() {
        const std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    fs::path file_;
    std::mutex mutex_;
    std::condition_variable read_;
    std::vector<std::string> texts_;
};

// Gives a watcher of the folder its chance to react to what a save has
// done so far, without ending the save: a second watcher, of another file
// of the folder, sees that file saved. It is told after the first watcher
// was told of the steps before, and on Windows only once the folder has
// been quiet for its own settle time.
class Pause {
public:
    Pause(const fs::path& folder, std::chrono::milliseconds settle)
        : file_(folder / "pause.txt"), reads_(file_), watcher_(file_, reads_.Callback(), settle) {}

    void operator()() {
        const std::string mark = "pause " + std::to_string(++count_);
        WriteFile(file_, mark);
        if (!reads_.WaitFor(mark)) throw std::runtime_error("the pausing watcher never saw its file saved");
    }

private:
    fs::path file_;
    Reads reads_;
    FileWatcher watcher_;
    int count_ = 0;
};

struct SaveStyle {
    const char* Name;
    // Saves `text` as `file`, pausing between the steps of the save.
    void (*Save)(const fs::path& file, const std::string& text, Pause& pause);
};

const SaveStyle SaveStyles[] = {
    {"in place", [](const fs::path& file, const std::string& text, Pause&) { WriteFile(file, text); }},
    {"kept open while written in pieces",
     [](const fs::path& file, const std::string& text, Pause& pause) {
         std::ofstream out(file, std::ios::binary | std::ios::trunc);
         const std::size_t piece = text.size() / 3 + 1;
         for (std::size_t at = 0; at < text.size(); at += piece) {
             if (at > 0) pause();
             out << text.substr(at, piece) << std::flush;
         }
     }},
    {"by rename",
     [](const fs::path& file, const std::string& text, Pause& pause) {
         WriteFile(fs::path(file) += ".tmp", text);
         pause();
         fs::rename(fs::path(file) += ".tmp", file);
     }},
    {"delete and create",
     [](const fs::path& file, const std::string& text, Pause& pause) {
         fs::remove(file);
         pause();
         WriteFile(file, text);
     }},
};

// With inotify a save ends when the file is closed or renamed into place.
// Windows does not say when it ends, so there its writes must fall inside
// the settle time, here a long one.
TEST(FileWatcher, EachWayOfSavingIsReadOnceWhole) {
    for (const SaveStyle& style : SaveStyles) {
        SCOPED_TRACE(style.Name);
        Folder folder;
        Reads reads(folder.File());
        Pause pause(folder.Path(), FileWatcher::DefaultSettle);
        const FileWatcher watcher(folder.File(), reads.Callback(), LongSettle);
        const std::string text = TextBefore + "// saved " + style.Name + "\n" + TextBefore;
        style.Save(folder.File(), text, pause);
        ASSERT_TRUE(reads.WaitFor(text)) << "the save was never read";
        EXPECT_THAT(reads.All(), ElementsAre(text));
    }
}

// Windows tells of the temporary file's writes too, which end before the
// rename; the rename must then be seen on its own.
TEST(FileWatcher, ARenameIntoPlaceLaterThanTheSettleTimeIsRead) {
    Folder folder;
    Reads reads(folder.File());
    // The folder stays quiet for longer than the watcher's settle time.
    Pause pause(folder.Path(), 10 * FileWatcher::DefaultSettle);
    const FileWatcher watcher(folder.File(), reads.Callback(), FileWatcher::DefaultSettle);
    const std::string text = TextBefore + "// saved by rename\n";
    const fs::path temporary = fs::path(folder.File()) += ".tmp";
    WriteFile(temporary, text);
    pause();
    fs::rename(temporary, folder.File());
    ASSERT_TRUE(reads.WaitFor(text)) << "the rename was never read";
    const std::vector<std::string> all = reads.All();
    const std::vector<std::string> before(all.begin(), std::ranges::find(all, text));
    EXPECT_THAT(before, Each(TextBefore)) << "a call before the rename read something else";
}

}  // namespace
