// Any file, as the executable a back-trace reads its line information from:
// either it is refused with a reason, or its line tables and symbols load and
// every address a back-trace might ask about formats as a frame. The reader
// must check each range itself: a read past the end of the file aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "debug_info/pe_debug_info.h"
#include "debug_info/pe_file.h"
#include "runtime/backtrace_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    cl::pe::FileView view{size, [bytes](std::uint64_t offset, std::span<std::byte> out) {
                              if (offset > bytes.size() || out.size() > bytes.size() - offset) std::abort();
                              std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(),
                                          out.begin());
                              return true;
                          }};
    std::string error;
    const auto image = cl::pe::PeFile::Open(std::move(view), error);
    if (!image) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto info = cl::pe::DebugInfo::Load(*image);
    std::vector<std::uint64_t> addresses;
    for (const auto& section : image->Sections())
        for (std::uint64_t offset : {0, 1, 0x10, 0x17})
            addresses.push_back(image->ImageBase() + section.VirtualAddress + offset);
    for (const auto& function : image->FunctionSymbols())
        addresses.push_back(function.Address);
    for (const auto address : addresses)
        cl::FormatFrame(static_cast<std::uintptr_t>(address), info.Resolve(address));
    return 0;
}
