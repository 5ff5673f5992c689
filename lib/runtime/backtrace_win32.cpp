// Back-traces on Windows: the stack from the system, line information from the
// DWARF tables and COFF symbols in the executable file itself.
#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>

#include "debug_info/pe_debug_info.h"
#include "runtime/backtrace.h"
#include "runtime/backtrace_frame.h"

namespace cl {

namespace {

HMODULE ModuleOf(std::uintptr_t address) {
    HMODULE module = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(address), &module)) return nullptr;
    return module;
}

std::wstring ModulePath(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const auto length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

std::optional<pe::DebugInfo> LoadDebugInfo(HMODULE module, std::uint64_t& preferredBase) {
    const auto path = ModulePath(module);
    if (path.empty()) return std::nullopt;
    const HANDLE raw = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE) return std::nullopt;
    // The view is used only within this function, so it may refer to the handle.
    const FileHandle file(raw);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(raw, &size)) return std::nullopt;
    pe::FileView view{
        static_cast<std::uint64_t>(size.QuadPart), [raw](std::uint64_t offset, std::span<std::byte> out) {
            LARGE_INTEGER at{};
            at.QuadPart = static_cast<LONGLONG>(offset);
            if (!SetFilePointerEx(raw, at, nullptr, FILE_BEGIN)) return false;
            while (!out.empty()) {
                const auto chunk = static_cast<DWORD>(std::min<std::size_t>(out.size(), 1u << 30));
                DWORD got = 0;
                if (!ReadFile(raw, out.data(), chunk, &got, nullptr) || got == 0) return false;
                out = out.subspan(got);
            }
            return true;
        }};
    std::string error;
    const auto image = pe::PeFile::Open(std::move(view), error);
    if (!image) return std::nullopt;  // damaged file: the frames stay bare addresses
    preferredBase = image->ImageBase();
    return pe::DebugInfo::Load(*image);
}

}  // namespace

__attribute__((noinline)) std::vector<std::uintptr_t> CaptureStack() {
    std::array<void*, 62> raw{};  // older systems take no more than 62 at once
    const auto count = CaptureStackBackTrace(1, static_cast<DWORD>(raw.size()), raw.data(), nullptr);
    std::vector<std::uintptr_t> frames;
    for (USHORT i = 0; i < count; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(raw[i]);
        // Wine may walk on past the thread's start into addresses of no module. Its module
        // lookup takes a null address for the executable itself, so test that first.
        if (address == 0 || ModuleOf(address) == nullptr) break;
        frames.push_back(address);
    }
    return frames;
}

FrameResolver MakeFrameResolver() {
    const auto executable = GetModuleHandleW(nullptr);
    std::uint64_t preferredBase = 0;
    auto info = LoadDebugInfo(executable, preferredBase);
    if (!info) return [](std::uintptr_t) { return std::optional<FrameInfo>(); };
    const auto actualBase = reinterpret_cast<std::uintptr_t>(executable);
    return [executable, actualBase, preferredBase,
            info = std::make_shared<const pe::DebugInfo>(std::move(*info))](std::uintptr_t address) {
        if (address == 0 || ModuleOf(address) != executable) return std::optional<FrameInfo>();
        // A return address points past its call; the call itself is one byte earlier.
        return info->Resolve(pe::ToPreferredAddress(address - 1, actualBase, preferredBase));
    };
}

}  // namespace cl
