// The process services on Windows: the executable's own resources, its
// module file name and the debugger channel.
#include <windows.h>

#include <string>

#include "runtime/process_services.h"
#include "runtime/wide_string.h"

namespace cl {

namespace {
// Resource types by number: the runtime is not built for UNICODE, so RT_* would be narrow.
constexpr WORD RcData = 10, Icon = 3, GroupIcon = 14;

// A loaded resource stays mapped with the executable: no copy is needed.
std::optional<std::span<const std::byte>> ResourceBytes(LPCWSTR name, WORD type) {
    // A null name means the module of the executable itself, not of a DLL that this code may be
    // linked into.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, name, MAKEINTRESOURCEW(type));
    if (!resource) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return std::nullopt;
    return std::span(static_cast<const std::byte*>(data), SizeofResource(module, resource));
}

// Holds no state: each call asks Windows afresh, and the spans it returns point into the mapped
// executable.
class ResourceProcessServices final : public ProcessServices {
public:
    std::optional<std::span<const std::byte>> FindDataResource(std::string_view name) override {
        // The widened name is a temporary that lives until the call returns; the result does not
        // refer to it.
        return ResourceBytes(Widen(name).c_str(), RcData);
    }
    std::vector<IconImage> FindIconGroup(std::string_view name) override {
        const auto group = ResourceBytes(Widen(name).c_str(), GroupIcon);
        if (!group) return {};
        // A group entry holds only the number of its image, which is a separate Icon resource. If
        // one is not found, the whole list comes back empty.
        return IconImagesOfGroupResource(
            *group, [](unsigned id) { return ResourceBytes(MAKEINTRESOURCEW(id), Icon); });
    }
    std::string ExecutableTitle() override {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length == 0) return {};
            // A path that does not fit is cut and the returned length equals the buffer size, so
            // only a smaller length is complete. The buffer grows from 260 to 520, 1040 and so on.
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);
        }
        const std::size_t slash = path.find_last_of(L"\\/");
        std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
        const std::size_t dot = name.rfind(L'.');
        // Only the last extension goes, "tool.v2.exe" giving "tool.v2"; a name whose only dot
        // comes first is kept whole.
        if (dot != std::wstring::npos && dot > 0) name.resize(dot);
        return Narrow(name);
    }
    void DebugOutput(std::string_view text) override {
        OutputDebugStringW(Widen(text).c_str());
        HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
        // A program without a console may have no standard error; the handle is then null. The
        // bytes go out as UTF-8, unconverted.
        if (error && error != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        }
    }
};

constinit ResourceProcessServices platform;
}  // namespace

ProcessServices& PlatformProcessServices() { return platform; }

}  // namespace cl
