/*
 * Runs the preview as a child process whose handle and id the constructor keeps, so that Shows can
 * compare the captions of that process's visible top-level windows at each call and the destructor
 * can end it.
 */
#include <stdexcept>

#include "desktop.h"
#include "preview_session.h"

struct PreviewSession::System {
    HANDLE Process = nullptr;
    DWORD Id = 0;
};

PreviewSession::PreviewSession(const std::string& executable, const std::filesystem::path& file)
    : system_(std::make_unique<System>()) {
    const std::wstring program = blackbox::WindowsPath(executable.c_str());
    std::wstring commandLine = L"\"" + program + L"\" \"" + file.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &info))
        throw std::runtime_error("cannot start " + executable + " (error " + std::to_string(GetLastError()) +
                                 ")");
    // The process handle stays open until the destructor, which also keeps Windows from giving Id
    // to another process meanwhile.
    CloseHandle(info.hThread);
    system_->Process = info.hProcess;
    system_->Id = info.dwProcessId;
}

PreviewSession::~PreviewSession() {
    TerminateProcess(system_->Process, 1);
    // TerminateProcess returns before the process is gone, so this waits for its end, but no
    // longer than five seconds.
    WaitForSingleObject(system_->Process, 5000);
    CloseHandle(system_->Process);
}

bool PreviewSession::Shows(const std::string& caption) {
    const std::wstring wanted = blackbox::Wide(caption);
    for (HWND window : blackbox::VisibleTopLevelWindows(system_->Id))
        if (blackbox::Text(window) == wanted) return true;
    return false;
}
