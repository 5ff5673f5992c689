// The preview command as it ships on Windows, run under Wine and driven
// from outside through its windows and real input, on a copy of the
// program's description in a folder of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "desktop.h"
#include "preview_edits.h"

namespace blackbox {
namespace {

using namespace preview_edits;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The preview started on a file, its standard error going to a file.
class PreviewProcess {
public:
    // The handle is made inheritable through `inherit`, and CreateProcessW is told to pass such
    // handles on; without both, the child could not write to it.
    PreviewProcess(const fs::path& file, const fs::path& errors, bool runHandlers) {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        // Both share modes are given because the tests open the file to read it while this handle
        // and the child's copy are open for writing.
        errors_ = CreateFileW(errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (errors_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make the file for stderr");
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // Without this flag the three handles below would be ignored. Standard output goes to the
        // same file as standard error.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = errors_;
        startup.hStdError = errors_;
        const std::wstring program = ProgramPath("RADIOGROUP_PREVIEW_EXE");
        // Both paths are quoted, as either may hold spaces. The string is not const because
        // CreateProcessW may write into the buffer it is given.
        std::wstring commandLine = L"\"" + program + L"\"" + (runHandlers ? L" --run-handlers" : L"") +
                                   L" \"" + file.wstring() + L"\"";
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                            nullptr, nullptr, &startup, &info))
            throw std::runtime_error("cannot start the preview (error " + std::to_string(GetLastError()) +
                                     ")");
        // The first thread's handle is not needed; closing it does not end the thread. The process
        // handle is kept for the destructor.
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        id_ = info.dwProcessId;
    }
    // TerminateProcess returns before the process is gone, so its end is awaited, for five seconds
    // at most. The file's handle is closed here too, because Windows does not readily delete a
    // file that is still open.
    ~PreviewProcess() {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
        CloseHandle(process_);
        CloseHandle(errors_);
    }
    PreviewProcess(const PreviewProcess&) = delete;
    PreviewProcess& operator=(const PreviewProcess&) = delete;
    DWORD Id() const { return id_; }

private:
    HANDLE errors_ = INVALID_HANDLE_VALUE;
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

class Win32Preview : public ::testing::Test {
protected:
    Win32Preview() {
        // GetTempPathW can give up to MAX_PATH + 1 characters, and the zeroed buffer leaves an
        // empty path if the call fails.
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        // Process id and test name keep runs and tests apart; a folder left under the same name is
        // cleared before use.
        folder_ = fs::path(temp) / ("cl-wine-preview-" + std::to_string(GetCurrentProcessId()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // CL_SOURCE_DIR goes through WindowsPath because this test is itself a Windows program and
        // opens files by Windows paths.
        description_ = FileText(fs::path(WindowsPath(CL_SOURCE_DIR)) / "src" / FileName);
        WriteFile(File(), description_);
    }
    // Ending the preview closes the handles on stderr.txt, which would otherwise stand in the way
    // of the removal. What still cannot be removed is left behind without an exception.
    ~Win32Preview() override {
        preview_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path File() const { return folder_ / FileName; }
    // Gives all that was written so far, so polling it catches a message whenever it comes.
    std::string Errors() const { return FileText(folder_ / "stderr.txt"); }

    ::testing::AssertionResult Start(bool runHandlers = false) {
        preview_ = std::make_unique<PreviewProcess>(File(), folder_ / "stderr.txt", runHandlers);
        // The first window doubles as the sign that the preview has started; there is no separate
        // wait for the process.
        return ShowsWindow(Caption);
    }

    // The window that `matches`, once there is one; the one found is kept in form_.
    template <class Match>
    ::testing::AssertionResult ShowsWindowWhere(Match matches, const std::string& what) {
        // Each try asks for the process's visible windows again, because a reload may destroy the
        // old window and make another. form_ is set only on a match.
        const bool found = WaitUntil([&] {
            for (HWND window : VisibleTopLevelWindows(preview_->Id()))
                if (matches(window)) {
                    form_ = window;
                    return true;
                }
            return false;
        });
        if (found) return ::testing::AssertionSuccess();
        // Listed after the wait has failed, so the message shows what was there instead of the
        // expected window.
        std::string shown;
        for (HWND window : VisibleTopLevelWindows(preview_->Id()))
            shown += " \"" + Narrow(Text(window)) + "\"";
        return ::testing::AssertionFailure()
               << "no window " << what << " appeared; shown:" << shown << "; stderr: " << Errors();
    }
    ::testing::AssertionResult ShowsWindow(const std::string& caption) {
        return ShowsWindowWhere([&](HWND window) { return Narrow(Text(window)) == caption; },
                                "named \"" + caption + "\"");
    }
    ::testing::AssertionResult ErrorsSay(const std::string& text) {
        if (WaitUntil([&] { return Errors().find(text) != std::string::npos; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "stderr does not say \"" << text << "\": " << Errors();
    }
    // form_ must be the current window: after a save, ShowsWindow has to find the new one before
    // its controls are looked up.
    HWND Control(const std::string& caption) const { return FindDescendant(form_, Wide(caption)); }

    // Writes the whole text under another name in the same folder and then puts it in place of the
    // description, as many editors save.
    void SaveByRename(const std::string& text) {
        WriteFile(folder_ / "unit1.form.new", text);
        fs::rename(folder_ / "unit1.form.new", File());
    }

    fs::path folder_;
    std::string description_;
    std::unique_ptr<PreviewProcess> preview_;
    HWND form_ = nullptr;
};

TEST_F(Win32Preview, ShowsTheFormAndFollowsItsFile) {
    ASSERT_TRUE(Start());
    for (const char* caption : {"Enabled=false", "Enabled=true", "Radiogroup1", "Blue", "Red"})
        EXPECT_TRUE(Control(caption)) << caption;

    const std::string renamed = WithCaption(description_, NewCaption);
    WriteFile(File(), renamed);
    ASSERT_TRUE(ShowsWindow(NewCaption));

    const std::string threeButtons = WithThirdButton(renamed);
    WriteFile(File(), threeButtons);
    // This save leaves the caption as it was, so the wait also asks for the new button; by caption
    // alone the old window would pass.
    ASSERT_TRUE(ShowsWindowWhere(
        [&](HWND window) {
            return Narrow(Text(window)) == NewCaption && FindDescendant(window, Wide(ThirdButton));
        },
        "with a third button"));

    // A syntax error: the window stays, with the error in its caption.
    WriteFile(File(), WithSyntaxError(threeButtons));
    // The Windows path itself holds a colon after the drive letter, so the whole path is compared
    // and not split at colons.
    const std::string place = File().string() + ErrorPlace;
    ASSERT_TRUE(
        ShowsWindowWhere([&](HWND window) { return Narrow(Text(window)).find(place) != std::string::npos; },
                         "with the error at " + place));
    EXPECT_THAT(Narrow(Text(form_)), ::testing::StartsWith(NewCaption));
    EXPECT_TRUE(ErrorsSay(place));
    for (const char* caption : {"Enabled=false", "Radiogroup1", ThirdButton})
        EXPECT_TRUE(Control(caption)) << caption << " stays";

    WriteFile(File(), threeButtons);
    // An exact match, so it cannot succeed while the error is still part of the caption.
    ASSERT_TRUE(ShowsWindow(NewCaption));
    EXPECT_TRUE(Control(ThirdButton));

    SaveByRename(WithCaption(threeButtons, RenamedCaption));
    ASSERT_TRUE(ShowsWindow(RenamedCaption));
}

TEST_F(Win32Preview, SeveralWritesInARowEndWithTheLastText) {
    ASSERT_TRUE(Start());
    // Written without waiting, so the preview may skip some of these texts. The file is then
    // missing for a moment, which must not stop it from following the name.
    for (int i = 1; i <= 5; ++i)
        WriteFile(File(), WithCaption(description_, "Write " + std::to_string(i)));
    fs::remove(File());
    WriteFile(File(), WithCaption(description_, "Recreated"));
    ASSERT_TRUE(ShowsWindow("Recreated"));
}

TEST_F(Win32Preview, TheNewWindowStandsWhereTheUserLeftTheOldWithItsChoice) {
    ASSERT_TRUE(Start());
    // Only the position changes: SWP_NOSIZE makes the two zeros for the size count for nothing,
    // and SWP_NOZORDER does the same for the null window.
    SetWindowPos(form_, nullptr, 420, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The position and then the choice are awaited before the save, so the preview holds both when
    // it builds the next window.
    ASSERT_TRUE(WaitUntil([&] { return ScreenRect(form_).left == 420 && ScreenRect(form_).top == 260; }));
    Click(Control("Red"));
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(Control("Red")); }));

    WriteFile(File(), WithCaption(description_, NewCaption));
    ASSERT_TRUE(ShowsWindow(NewCaption));
    // form_ is now the window with the new caption. Only the caption was edited, so place and
    // choice must be the user's.
    EXPECT_EQ(ScreenRect(form_).left, 420);
    EXPECT_EQ(ScreenRect(form_).top, 260);
    EXPECT_TRUE(IsChecked(Control("Red")));
    EXPECT_FALSE(IsChecked(Control("Blue")));
}

TEST_F(Win32Preview, AClickPrintsTheHandlerAndRunsNothing) {
    ASSERT_TRUE(Start());
    Click(Control("Enabled=false"));
    // Matched without a line end, so it holds whichever way the line is ended in the file.
    ASSERT_TRUE(ErrorsSay("Button1Click"));
    // The click has been handled: had the handler run, the group would be off.
    EXPECT_TRUE(IsWindowEnabled(Control("Radiogroup1")));
    // Read once, without polling, because the message above has already shown that the click was
    // dealt with.
    EXPECT_TRUE(IsWindowEnabled(Control("Blue")));
    // The library's own behaviour works: a choice is made.
    Click(Control("Red"));
    // Polled, as this click prints nothing that could be waited for.
    EXPECT_TRUE(WaitUntil([&] { return IsChecked(Control("Red")); }));
}

TEST_F(Win32Preview, RunHandlersRunsTheProgramsHandlers) {
    ASSERT_TRUE(Start(/*runHandlers=*/true));
    Click(Control("Enabled=false"));
    // Disabling the group has to reach the windows of its buttons too, so Blue's state shows that
    // the handler ran and that its effect was passed on.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(Control("Blue")); })) << "the group was not disabled";
    EXPECT_FALSE(IsWindowEnabled(Control("Radiogroup1")));
    // In this mode the handler runs instead of having its name printed.
    EXPECT_EQ(Errors().find("Button1Click"), std::string::npos);
}

}  // namespace
}  // namespace blackbox
