// linesyms IMAGE OUT
//
// Writes to OUT, one a line, the names of the function symbols in the PE file
// IMAGE whose first instruction a line table covers: the functions a
// back-trace can name with a source line. The others (the C runtime and the
// standard library's compiled code) would only ever be named without one.
#include <cstdio>
#include <memory>
#include <string>

#include "runtime/pe_debug_info.h"
#include "runtime/pe_file.h"

namespace {

// Shared, since the image's file view keeps it open.
std::shared_ptr<std::FILE> Open(const char* path, const char* mode) {
    return {std::fopen(path, mode), [](std::FILE* file) {
                if (file) std::fclose(file);
            }};
}

std::optional<cl::pe::PeFile> OpenImage(const char* path, std::string& error) {
    const auto file = Open(path, "rb");
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        error = "cannot read the file";
        return std::nullopt;
    }
    const auto size = std::ftell(file.get());
    if (size < 0) {
        error = "cannot read the file";
        return std::nullopt;
    }
    cl::pe::FileView view{static_cast<std::uint64_t>(size),
                          [file](std::uint64_t offset, std::span<std::byte> out) {
                              return std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
                                     std::fread(out.data(), 1, out.size(), file.get()) == out.size();
                          }};
    return cl::pe::PeFile::Open(std::move(view), error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: linesyms IMAGE OUT\n");
        return 2;
    }
    std::string error;
    const auto image = OpenImage(argv[1], error);
    if (!image) {
        std::fprintf(stderr, "linesyms: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const auto info = cl::pe::DebugInfo::Load(*image);
    const auto out = Open(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "linesyms: cannot write %s\n", argv[2]);
        return 1;
    }
    std::size_t kept = 0;
    for (const auto& symbol : image->FunctionSymbols()) {
        if (!info.Resolve(symbol.address)) continue;
        std::fprintf(out.get(), "%s\n", symbol.name.c_str());
        ++kept;
    }
    if (kept == 0) {
        std::fprintf(stderr, "linesyms: %s: no function has line information\n", argv[1]);
        return 1;
    }
    return std::fflush(out.get()) == 0 ? 0 : 1;
}
