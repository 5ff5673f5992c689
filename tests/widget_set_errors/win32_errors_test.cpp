// Win32 calls that fail inside the widget set come out as EWidgetSetError:
// the system's own text and code, and the stack where the widget set raised
// it. Each case breaks the making of a window from outside, through the
// system, as another program or a bug could.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "desktop.h"
#include "expected_status.h"
#include "runtime/backtrace.h"
#include "ws/widget_kinds.h"
#include "ws/win32/win32_system_error.h"
#include "ws/win32/win32_widget.h"
#include "ws/win32/win32_widget_set.h"

namespace {

using namespace cl;
using ::testing::HasSubstr;
using win32::Win32WidgetSet;

// What FormatMessage says for `Code`, without the line end it puts after it.
std::string SystemText(DWORD code) {
    wchar_t text[1024]{};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        code, 0, text, 1024, nullptr);
    std::wstring_view view(text, length);
    while (!view.empty() && (view.back() == L'\n' || view.back() == L'\r' || view.back() == L' '))
        view.remove_suffix(1);
    return blackbox::Narrow(view);
}

std::string Expected(const std::string& doing, DWORD code) {
    return doing + ": " + SystemText(code) + " (error " + std::to_string(code) + ")";
}

// A form's native window destroyed behind its widget's back, which keeps
// the handle: the window of a control made in it has a parent that does not
// exist.
void LoseNativeWindow(NativeWidget& form) {
    const HWND window = static_cast<win32::Win32Widget&>(form).Handle();
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

std::unique_ptr<NativeWidget> Make(WidgetSet& widgets, WidgetKind kind, NativeWidget* parent = nullptr) {
    WidgetSpec spec;
    spec.Kind = kind;
    spec.Parent = parent;
    spec.Bounds = {10, 10, 100, 25};
    return widgets.CreateWidget(spec);
}

std::unique_ptr<NativeWidget> MakeForm(WidgetSet& widgets) { return Make(widgets, kinds::Form); }

struct Failure {
    const char* Name;
    std::function<void(WidgetSet&)> Make;  // breaks the system's side, then makes a widget
    std::string Doing;
    DWORD Code;
    const char* RaisedIn;  // the widget set's source that raises it
};

const Failure Failures[] = {
    {"ParentWindowGone",
     [](WidgetSet& widgets) {
         const auto form = MakeForm(widgets);
         LoseNativeWindow(*form);
         Make(widgets, kinds::PushButton, form.get());
     },
     "cannot create a native window", ERROR_INVALID_WINDOW_HANDLE, "win32_widget.cpp"},
    {"FormClassNameTaken",
     [](WidgetSet& widgets) {
         WNDCLASSW other{};
         other.lpfnWndProc = DefWindowProcW;
         other.hInstance = GetModuleHandleW(nullptr);
         other.lpszClassName = Win32WidgetSet::FormClassName;
         ASSERT_NE(RegisterClassW(&other), 0);
         const std::unique_ptr<void, void (*)(void*)> unregister(nullptr, [](void*) {
             UnregisterClassW(Win32WidgetSet::FormClassName, GetModuleHandleW(nullptr));
         });
         MakeForm(widgets);
     },
     "cannot register the form window class", ERROR_CLASS_ALREADY_EXISTS, "win32_widget_set.cpp"},
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.Name; }

class Win32Failure : public ::testing::TestWithParam<Failure> {
protected:
    void SetUp() override { InstallStackCapture(); }
    void TearDown() override { SetStackCapture(nullptr); }
};

TEST_P(Win32Failure, RaisesTheLibrarysErrorWithTheSystemsTextAndWhereItWasRaised) {
    const Failure& failure = GetParam();
    Win32WidgetSet widgets;
    try {
        failure.Make(widgets);
        FAIL() << "nothing was raised";
    } catch (const EWidgetSetError& error) {
        EXPECT_EQ(error.ErrorCode(), failure.Code);
        EXPECT_FALSE(SystemText(failure.Code).empty()) << "the system has no text for " << failure.Code;
        EXPECT_EQ(error.Message(), Expected(failure.Doing, failure.Code));
        ASSERT_FALSE(error.StackFrames().empty());
        const std::string trace = FormatBacktrace(error.StackFrames());
        EXPECT_THAT(trace, HasSubstr(std::string(failure.RaisedIn) + ":")) << trace;
        EXPECT_THAT(trace, HasSubstr("win32_errors_test.cpp:")) << trace;
    } catch (const std::exception& other) {
        FAIL() << "raised another kind: " << other.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32Failure, ::testing::ValuesIn(Failures),
                         [](const auto& info) { return std::string(info.param.Name); });

// A kind the widget set has no class for is the library's error, naming the
// kind and the widget set, and makes no window.
TEST(Win32UnknownKind, RaisesAnErrorNamingTheKindAndTheWidgetSet) {
    Win32WidgetSet widgets;
    const auto form = MakeForm(widgets);
    const HWND parent = static_cast<win32::Win32Widget&>(*form).Handle();
    try {
        Make(widgets, WidgetKind{"Slider"}, form.get());
        FAIL() << "nothing was raised";
    } catch (const EWidgetSetError& error) {
        EXPECT_EQ(error.Message(), "the Win32 widget set has no widget of the kind Slider");
    }
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
}

// Code 0 names no failure; a code the system has no text for keeps its number.
TEST(Win32FailureMessage, LeavesOutWhatTheSystemCannotSay) {
    EXPECT_EQ(win32::FailureMessage("cannot go on", 0), "cannot go on");
    constexpr DWORD ours = 0x20000001;  // the bit the system leaves to applications
    ASSERT_TRUE(SystemText(ours).empty());
    EXPECT_EQ(win32::FailureMessage("cannot go on", ours), "cannot go on (error 536870913)");
}

// A program whose start-up meets such a failure (win32_failure_probe.cpp):
// the user reads the system's text in the error box, and the debug output
// has the back-trace from the widget set to the program's entry.
TEST(Win32FailureInAProgram, ShowsTheSystemsTextInTheErrorBoxAndTheBackTrace) {
    wchar_t dir[MAX_PATH + 1]{}, file[MAX_PATH + 1]{};
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"wse", 0, file);
    const std::unique_ptr<wchar_t, void (*)(wchar_t*)> removeFile(file,
                                                                  [](wchar_t* name) { DeleteFileW(name); });
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    const HANDLE output = CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = output;
    PROCESS_INFORMATION info{};
    const std::wstring path = blackbox::WindowsPath(CL_FAILURE_PROBE_EXE);
    std::wstring commandLine = L"\"" + path + L"\"";
    const bool started = blackbox::StartRetryingSystemFailure(
        [&] {
            return CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &info) != FALSE;
        },
        "the probe");
    CloseHandle(output);
    ASSERT_TRUE(started) << "cannot start the probe (error " << GetLastError() << ")";
    CloseHandle(info.hThread);
    const std::unique_ptr<void, void (*)(void*)> process(info.hProcess, [](void* handle) {
        TerminateProcess(handle, 1);
        CloseHandle(handle);
    });

    const HWND box = blackbox::WaitForTopLevelWindow(info.dwProcessId, L"#32770", L"");
    ASSERT_TRUE(box) << "no error box appeared";
    std::wstring text;
    for (HWND child : blackbox::Children(box))
        if (blackbox::ClassName(child) == L"Static" && !blackbox::Text(child).empty())
            text = blackbox::NormalizedLines(blackbox::Text(child));
    const std::string message = Expected("cannot create a native window", ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(blackbox::Text(box), L"win32_failure_probe");
    EXPECT_EQ(blackbox::Narrow(text), message +
                                          ".\n\nPress OK to ignore and risk data corruption.\n"
                                          "Press Cancel to kill the program.");
    const HWND ok = GetDlgItem(box, IDOK);
    ASSERT_TRUE(ok);
    blackbox::Click(ok);
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 30000), WAIT_OBJECT_0) << "the probe still runs after OK";
    DWORD status = 0;
    GetExitCodeProcess(info.hProcess, &status);
    EXPECT_EQ(status, DWORD{expected_status::FailedStartUp});

    std::ifstream in(file, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    in.close();
    const std::string debug = written.str();
    EXPECT_THAT(debug, HasSubstr("Error: " + message + "\n"));
    // The frame that raised it, in the widget set, and the program's call that led there.
    std::vector<std::string> frames;
    std::istringstream lines(debug);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("  0x")) frames.push_back(line);
    const auto anyFrame = [&](const std::string& pattern) {
        const std::regex frame("^  0x[0-9a-f]{16}  " + pattern + "$");
        return std::any_of(frames.begin(), frames.end(),
                           [&](const std::string& line) { return std::regex_match(line, frame); });
    };
    EXPECT_TRUE(anyFrame(R"(.* at lib[/\\]ws[/\\]win32[/\\]win32_widget\.cpp:\d+)")) << debug;
    EXPECT_TRUE(anyFrame(R"(in Main(\(\))? at tests[/\\]widget_set_errors[/\\]win32_failure_probe\.cpp:\d+)"))
        << debug;
}

}  // namespace
