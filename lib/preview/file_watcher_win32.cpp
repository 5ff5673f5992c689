#include <windows.h>

#include <string>
#include <thread>

#include "core/exceptions.h"
#include "preview/file_watcher.h"
#include "runtime/wide_string.h"

namespace cl {

namespace {

std::string LastErrorText() {
    // Read first, since the calls below may set another error code.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"error";
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    return Narrow(message) + " (error " + std::to_string(code) + ")";
}

}  // namespace

// The folder's change notification: the system tells that something in the
// folder changed, not what, so every change of the folder counts.
class FileWatcher::System {
public:
    System(const std::filesystem::path& file, std::function<void()> changed, std::chrono::milliseconds settle)
        : changed_(std::move(changed)), settle_(settle) {
        const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
        if (!stop_) throw Exception("cannot watch files: " + LastErrorText());
        change_ = FindFirstChangeNotificationW(
            folder.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
        if (change_ == INVALID_HANDLE_VALUE) {
            CloseHandle(stop_);
            throw Exception("cannot watch the folder " + Narrow(folder.wstring()) + ": " + LastErrorText());
        }
        thread_ = std::thread([this] { Watch(); });
    }

    ~System() {
        SetEvent(stop_);
        thread_.join();
        FindCloseChangeNotification(change_);
        CloseHandle(stop_);
    }
    System(const System&) = delete;
    System& operator=(const System&) = delete;

private:
    enum class Wait { Change, Quiet, Stop };

    Wait WaitForChange(DWORD timeout) {
        // The stop event comes first: when both handles are signaled the wait reports the lower
        // index, so a stop wins even in a busy folder.
        const HANDLE handles[2] = {stop_, change_};
        switch (WaitForMultipleObjects(2, handles, FALSE, timeout)) {
            case WAIT_OBJECT_0 + 1:
                // Rearms the notification; without this the handle would stay signaled and the
                // folder would never seem quiet.
                FindNextChangeNotification(change_);
                return Wait::Change;
            case WAIT_TIMEOUT:
                return Wait::Quiet;
            default:
                return Wait::Stop;
        }
    }

    void Watch() {
        for (;;) {
            if (WaitForChange(INFINITE) == Wait::Stop) return;
            // Several writes in a row are one change.
            for (Wait wait; (wait = WaitForChange(DWORD(settle_.count()))) != Wait::Quiet;)
                if (wait == Wait::Stop) return;
            changed_();
        }
    }

    std::function<void()> changed_;
    std::chrono::milliseconds settle_;
    HANDLE stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE change_ = INVALID_HANDLE_VALUE;
    std::thread thread_;
};

FileWatcher::FileWatcher(const std::filesystem::path& file, std::function<void()> changed,
                         std::chrono::milliseconds settle)
    : system_(std::make_unique<System>(file, std::move(changed), settle)) {}

FileWatcher::~FileWatcher() = default;

}  // namespace cl
