// The preview command as it ships natively, seen through the accessibility
// bus and driven with real X input, on a copy of the program's description
// in a folder of its own.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop.h"
#include "preview_edits.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawn gives the preview the
// test's own environment, DISPLAY included.
extern char** environ;

namespace native {
namespace {

using namespace preview_edits;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The preview started on a file, its standard error kept in a file beside.
class PreviewProcess {
public:
    // posix_spawn returns its error number, so any value but zero means that no child was started.
    // The constructor then throws, and the destructor does not run for such an object.
    PreviewProcess(const fs::path& file, const fs::path& errors, bool runHandlers) {
        const std::string program = ProgramPath("RADIOGROUP_PREVIEW_EXE");
        std::vector<std::string> args{program};
        if (runHandlers) args.push_back("--run-handlers");
        args.push_back(file.string());
        // These pointers lead into the strings of `args`, so they are taken once `args` is
        // complete: a later push_back could move the strings. posix_spawn needs the null at the
        // end.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Opened in the child as descriptor 2 and emptied first, so Errors() sees this run's
        // output alone.
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) throw std::runtime_error("cannot start " + program);
    }
    // pid_ is a started child here, which matters because kill with -1 would signal every process
    // the user may signal. waitpid then reaps the child, so it has ended before the fixture
    // removes the folder.
    ~PreviewProcess() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    PreviewProcess(const PreviewProcess&) = delete;
    PreviewProcess& operator=(const PreviewProcess&) = delete;
    int Id() const { return pid_; }

private:
    pid_t pid_ = -1;
};

class NativePreview : public ::testing::Test {
protected:
    NativePreview() {
        // The process id separates parallel runs and the test's name separates the tests of one
        // run. An id can come round again, so a folder left over from an earlier run is removed
        // first.
        folder_ =
            fs::temp_directory_path() / ("cl-native-preview-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        description_ = FileText(fs::path(CL_SOURCE_DIR) / "src" / FileName);
        WriteFile(File(), description_);
    }
    // The preview is ended first, because it still has the error file open and watches this
    // folder.
    ~NativePreview() override {
        preview_.reset();
        fs::remove_all(folder_);
    }

    fs::path File() const { return folder_ / FileName; }
    // Reads the whole file again on each call, so it can be polled while the preview is writing.
    std::string Errors() const { return FileText(folder_ / "stderr.txt"); }

    ::testing::AssertionResult Start(bool runHandlers = false) {
        preview_ = std::make_unique<PreviewProcess>(File(), folder_ / "stderr.txt", runHandlers);
        application_ = WaitForApplication(preview_->Id());
        if (!application_) return ::testing::AssertionFailure() << "the preview did not appear on the bus";
        return ShowsFrame(Caption);
    }

    // The window that `matches`, once there is one; the one found is kept in form_.
    template <class Match>
    ::testing::AssertionResult ShowsFrameWhere(Match matches, const std::string& what) {
        // The windows are listed anew on each try, since a reload may replace the window. form_
        // changes only on a match; after a failure it still holds the one found before.
        const bool found = WaitUntil([&] {
            for (const Accessible& window : application_.Children())
                if (window.Role() == ATSPI_ROLE_FRAME && matches(window)) {
                    form_ = window;
                    return true;
                }
            return false;
        });
        if (found) return ::testing::AssertionSuccess();
        // The captions on show and the error output go into the failure, as a wrong caption often
        // tells what went wrong.
        std::string shown;
        for (const Accessible& window : application_.Children())
            shown += " \"" + window.Name() + "\"";
        return ::testing::AssertionFailure()
               << "no window " << what << " appeared; shown:" << shown << "; stderr: " << Errors();
    }
    ::testing::AssertionResult ShowsFrame(const std::string& caption) {
        return ShowsFrameWhere([&](const Accessible& window) { return window.Name() == caption; },
                               "named \"" + caption + "\"");
    }
    ::testing::AssertionResult ErrorsSay(const std::string& text) {
        if (WaitUntil([&] { return Errors().find(text) != std::string::npos; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "stderr does not say \"" << text << "\": " << Errors();
    }
    // Searches in the window last found. After a save, call ShowsFrame first, or the search goes
    // through the window from before it.
    Accessible Control(const std::string& caption) const { return FindDescendant(form_, caption); }

    // Saves by writing another file and renaming it over the description.
    void SaveByRename(const std::string& text) {
        // The new file is complete before it takes the description's name, so the preview cannot
        // read half of it under that name.
        WriteFile(folder_ / "unit1.form.new", text);
        fs::rename(folder_ / "unit1.form.new", File());
    }

    fs::path folder_;
    std::string description_;
    Desktop desktop_;
    std::unique_ptr<PreviewProcess> preview_;
    Accessible application_, form_;
};

TEST_F(NativePreview, ShowsTheFormAndFollowsItsFile) {
    ASSERT_TRUE(Start());
    for (const char* caption : {"Enabled=false", "Enabled=true", "Radiogroup1", "Blue", "Red"})
        EXPECT_TRUE(Control(caption)) << caption;

    const std::string renamed = WithCaption(description_, NewCaption);
    WriteFile(File(), renamed);
    ASSERT_TRUE(ShowsFrame(NewCaption));

    const std::string threeButtons = WithThirdButton(renamed);
    WriteFile(File(), threeButtons);
    // The caption is the same before and after this save, so the name alone would match the old
    // window at once; the button tells the new one.
    ASSERT_TRUE(ShowsFrameWhere(
        [&](const Accessible& window) {
            return window.Name() == NewCaption && FindDescendant(window, ThirdButton, ATSPI_ROLE_PUSH_BUTTON);
        },
        "with a third button"));

    // A syntax error: the window stays, with the error in its caption.
    WriteFile(File(), WithSyntaxError(threeButtons));
    // The full path followed by ":14:13: error: ", the same text in the caption and on standard
    // error.
    const std::string place = File().string() + ErrorPlace;
    ASSERT_TRUE(ShowsFrameWhere(
        [&](const Accessible& window) { return window.Name().find(place) != std::string::npos; },
        "with the error at " + place));
    EXPECT_THAT(form_.Name(), ::testing::StartsWith(NewCaption));
    EXPECT_TRUE(ErrorsSay(place));
    for (const char* caption : {"Enabled=false", "Radiogroup1", ThirdButton})
        EXPECT_TRUE(Control(caption)) << caption << " stays";

    WriteFile(File(), threeButtons);
    // The caption held the error until now, so its exact return shows that the good text was
    // taken.
    ASSERT_TRUE(ShowsFrame(NewCaption));
    EXPECT_TRUE(Control(ThirdButton));

    SaveByRename(WithCaption(threeButtons, RenamedCaption));
    ASSERT_TRUE(ShowsFrame(RenamedCaption));
}

TEST_F(NativePreview, SeveralWritesInARowEndWithTheLastText) {
    ASSERT_TRUE(Start());
    // No wait between the writes: captions in between may or may not appear, and only the last
    // text has to win.
    for (int i = 1; i <= 5; ++i)
        WriteFile(File(), WithCaption(description_, "Write " + std::to_string(i)));
    fs::remove(File());
    WriteFile(File(), WithCaption(description_, "Recreated"));
    ASSERT_TRUE(ShowsFrame("Recreated"));
}

TEST_F(NativePreview, TheNewWindowStandsWhereTheUserLeftTheOldWithItsChoice) {
    ASSERT_TRUE(Start());
    // Moving a window takes its X id, which the accessibility object does not give, so it is
    // looked up by process and caption.
    const Window window = desktop_.FindWindow(preview_->Id(), Caption);
    ASSERT_NE(window, 0u);
    desktop_.MoveResize(window, 420, 260, 320, 240);
    // The move and the click take effect in another process. Each is awaited before the save, or
    // the new window could be built before the user's change was there to keep.
    ASSERT_TRUE(WaitUntil([&] { return form_.Extents().Left == 420 && form_.Extents().Top == 260; }));
    desktop_.Click(Control("Red"));
    ASSERT_TRUE(WaitUntil([&] { return Control("Red").Has(ATSPI_STATE_CHECKED); }));

    WriteFile(File(), WithCaption(description_, NewCaption));
    ASSERT_TRUE(ShowsFrame(NewCaption));
    // ShowsFrame has put the new window in form_, so these checks do not read the old one.
    EXPECT_EQ(form_.Extents().Left, 420);
    EXPECT_EQ(form_.Extents().Top, 260);
    EXPECT_TRUE(Control("Red").Has(ATSPI_STATE_CHECKED));
    EXPECT_FALSE(Control("Blue").Has(ATSPI_STATE_CHECKED));
}

TEST_F(NativePreview, AClickPrintsTheHandlerAndRunsNothing) {
    ASSERT_TRUE(Start());
    desktop_.Click(Control("Enabled=false"));
    // Waiting for the printed line, with its line end, also marks the moment from which the states
    // below can be read without polling.
    ASSERT_TRUE(ErrorsSay("Button1Click\n"));
    // The click has been handled: had the handler run, the group would be off.
    EXPECT_TRUE(Control("Radiogroup1").Has(ATSPI_STATE_ENABLED));
    EXPECT_TRUE(Control("Blue").Has(ATSPI_STATE_ENABLED));
    // The library's own behaviour works: a choice is made.
    desktop_.Click(Control("Red"));
    EXPECT_TRUE(WaitUntil([&] { return Control("Red").Has(ATSPI_STATE_CHECKED); }));
}

TEST_F(NativePreview, RunHandlersRunsTheProgramsHandlers) {
    ASSERT_TRUE(Start(/*runHandlers=*/true));
    desktop_.Click(Control("Enabled=false"));
    // Blue's state is polled because the handler runs in the other process; once it is off, the
    // group's own state can be read directly.
    EXPECT_TRUE(WaitUntil([&] { return !Control("Blue").Has(ATSPI_STATE_ENABLED); }))
        << "the group was not disabled";
    EXPECT_FALSE(Control("Radiogroup1").Has(ATSPI_STATE_ENABLED));
    // With the handlers bound, their names are not printed.
    EXPECT_EQ(Errors().find("Button1Click"), std::string::npos);
}

}  // namespace
}  // namespace native
