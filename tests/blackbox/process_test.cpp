// What the system makes of the running program: which common controls it
// bound and which rights it runs with. (Its icons are checked in-process by
// the widget-set tests: Wine answers no icon queries across processes.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "desktop.h"

// After windows.h, which desktop.h brings.
#include <tlhelp32.h>

namespace blackbox {
namespace {

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// The full path of the process's module with this file name, or empty.
std::wstring ModulePath(DWORD processId, std::wstring_view fileName) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE) return {};
    std::wstring found;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32FirstW(snapshot, &entry); more && found.empty();
         more = Module32NextW(snapshot, &entry))
        if (Lower(entry.szModule) == fileName) found = entry.szExePath;
    CloseHandle(snapshot);
    return found;
}

class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::make_unique<Process>(ProgramPath("RADIOGROUP_EXE"));
        form_ = WaitForTopLevelWindow(program_->Id(), L"", L"Form1");
        ASSERT_NE(form_, nullptr) << "no window captioned Form1 appeared";
    }
    void TearDown() override {
        if (IsWindow(form_)) PostMessageW(form_, WM_CLOSE, 0, 0);
        program_->WaitForExit(5s);
    }

    std::unique_ptr<Process> program_;
    HWND form_ = nullptr;
};

// Its manifest binds version 6 of the common controls, which the loader
// takes from the side-by-side store; without it the system's own copy loads.
TEST_F(ProgramProcess, LoadsTheCommonControlsOfItsManifest) {
    const std::wstring path = Lower(ModulePath(program_->Id(), L"comctl32.dll"));
    ASSERT_FALSE(path.empty()) << "comctl32.dll is not loaded";
    EXPECT_NE(path.find(L"winsxs"), std::wstring::npos) << ::testing::PrintToString(path);
}

// The driver's own rights without administrator rights. Wine gives every
// program it starts an elevated token, so the driver steps down first.
HANDLE UnelevatedToken() {
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY, &own))
        return nullptr;
    TOKEN_ELEVATION_TYPE type{};
    DWORD size = 0;
    GetTokenInformation(own, TokenElevationType, &type, sizeof(type), &size);
    HANDLE source = own;
    TOKEN_LINKED_TOKEN linked{};
    if (type == TokenElevationTypeFull &&
        GetTokenInformation(own, TokenLinkedToken, &linked, sizeof(linked), &size))
        source = linked.LinkedToken;
    HANDLE primary = nullptr;
    DuplicateTokenEx(source, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation, TokenPrimary, &primary);
    if (source != own) CloseHandle(source);
    CloseHandle(own);
    return primary;
}

// What the system's loader reads from the executable's manifest (resource
// id 1) to decide on elevation: the run level of the activation context it
// builds from it. "asInvoker" without UI access means the program runs with
// the rights of whoever starts it and never asks for elevation.
TEST(ProgramRights, ItsManifestAsksToRunWithTheCallersRightsWithoutElevation) {
    const std::wstring path = ProgramPath("RADIOGROUP_EXE");
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "the manifest does not load, error " << GetLastError();
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
    SIZE_T size = 0;
    const BOOL queried = QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &level,
                                      sizeof(level), &size);
    const DWORD error = GetLastError();
    ReleaseActCtx(context);
    ASSERT_TRUE(queried) << "error " << error;
    EXPECT_EQ(level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(level.UiAccess, 0u);
}

// A start that the system fails is tried once more, one that the program
// fails is not, and a second failure is told by its own error. One row for
// each failure of the system's that the helper names, and one for each way
// a program can be wrong.
TEST(ProgramStart, OnlyASystemFailureIsTriedOnceMoreAndTheLastErrorIsTold) {
    struct Case {
        const char* What;
        std::vector<DWORD> Answers;  // the error of each call, 0 for a start; as many as it must make
        bool Started;
    };
    const Case cases[] = {
        {"started", {0}, true},
        {"Wine's own start failed, then it started", {ERROR_INTERNAL_ERROR, 0}, true},
        {"the system ran short, then it started", {ERROR_NO_SYSTEM_RESOURCES, 0}, true},
        {"the system failed, then the program was missing",
         {ERROR_INTERNAL_ERROR, ERROR_FILE_NOT_FOUND},
         false},
        {"the system ran short, then Wine's start failed",
         {ERROR_NO_SYSTEM_RESOURCES, ERROR_INTERNAL_ERROR},
         false},
        {"the program is missing", {ERROR_FILE_NOT_FOUND}, false},
        {"the file is no program", {ERROR_BAD_EXE_FORMAT}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::size_t calls = 0;
        const bool started = StartRetryingSystemFailure(
            [&] {
                const DWORD error = c.Answers.at(calls++);
                SetLastError(error);
                return error == 0;
            },
            "a program");
        const DWORD error = GetLastError();
        EXPECT_EQ(calls, c.Answers.size());
        EXPECT_EQ(started, c.Started);
        if (!started) {
            EXPECT_EQ(error, c.Answers.back()) << "the error told is not the last call's";
        }
    }
}

// Started by a user without administrator rights, the program runs as that
// user. Wine never elevates, so this shows only that the program keeps the
// rights it was given, not that it asks for no more: that is what the
// manifest's run level above shows.
TEST(ProgramRights, StartedWithoutElevationItKeepsThoseRights) {
    HANDLE token = UnelevatedToken();
    ASSERT_NE(token, nullptr) << "no unelevated token, error " << GetLastError();
    std::wstring commandLine = L"\"" + ProgramPath("RADIOGROUP_EXE") + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const bool started = StartRetryingSystemFailure(
        [&] {
            return CreateProcessAsUserW(token, nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process) != FALSE;
        },
        "the program");
    CloseHandle(token);
    ASSERT_TRUE(started) << "the program could not be started unelevated, error " << GetLastError();
    CloseHandle(process.hThread);

    HWND form = WaitForTopLevelWindow(process.dwProcessId, L"", L"Form1");
    EXPECT_NE(form, nullptr) << "no window captioned Form1 appeared";
    HANDLE programToken = nullptr;
    ASSERT_TRUE(OpenProcessToken(process.hProcess, TOKEN_QUERY, &programToken));
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    EXPECT_TRUE(GetTokenInformation(programToken, TokenElevation, &elevation, sizeof(elevation), &size));
    EXPECT_EQ(elevation.TokenIsElevated, 0u);
    CloseHandle(programToken);

    if (form) PostMessageW(form, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
}

}  // namespace
}  // namespace blackbox
