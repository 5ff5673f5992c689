// linesyms IMAGE LINES NAMES PREFIX...
// linesyms --fix-headers IMAGE SECTION=FILE...
//
// Reads the line tables of the PE file IMAGE and keeps of them only the rows
// of source files whose paths start with one of the PREFIXes (our own code;
// the toolchain's headers have absolute paths): writes them to LINES as the
// new contents of .debug_line, and writes to NAMES the functions whose code has
// such a row, by address, one a line as "<image offset in hex> <readable name>":
// the contents of the section .fnames (see debug_info/pe_debug_info.h), from
// which back-traces name functions without a demangler in the executable.
//
// With --fix-headers, once the build has stored each FILE into its SECTION of
// IMAGE, makes the image's headers agree with them (see image_headers.h).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "debug_info/dwarf_line.h"
#include "debug_info/pe_file.h"
#include "image_headers.h"
#include "line_table_writer.h"
#include "readable_name.h"

namespace {

using cl::dwarf::LineTable;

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

std::vector<std::byte> Section(const cl::pe::PeFile& image, const char* name) {
    const auto* section = image.FindSection(name);
    return section ? image.ReadSection(*section) : std::vector<std::byte>{};
}

bool Write(const char* path, const void* data, std::size_t size) {
    const auto out = Open(path, "wb");
    return out && std::fwrite(data, 1, size, out.get()) == size && std::fflush(out.get()) == 0;
}

std::optional<std::vector<std::byte>> ReadFile(const char* path) {
    const auto file = Open(path, "rb");
    if (!file) return std::nullopt;
    std::vector<std::byte> bytes;
    std::byte buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

int FixHeaders(const char* imagePath, std::span<char*> assignments) {
    auto image = ReadFile(imagePath);
    if (!image) {
        std::fprintf(stderr, "linesyms: cannot read %s\n", imagePath);
        return 1;
    }
    std::vector<std::vector<std::byte>> contents;
    std::vector<cl::linesyms::StoredSection> stored;
    for (const char* assignment : assignments) {
        const std::string_view text(assignment);
        const auto equals = text.find('=');
        if (equals == 0 || equals == std::string_view::npos) {
            std::fprintf(stderr, "linesyms: %s: expected SECTION=FILE\n", assignment);
            return 2;
        }
        const std::string path(text.substr(equals + 1));
        auto data = ReadFile(path.c_str());
        if (!data) {
            std::fprintf(stderr, "linesyms: cannot read %s\n", path.c_str());
            return 1;
        }
        contents.push_back(std::move(*data));
        stored.push_back({std::string(text.substr(0, equals)), {}});
    }
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i].Data = contents[i];
    if (const auto error = cl::linesyms::FixImageHeaders(*image, stored); !error.empty()) {
        std::fprintf(stderr, "linesyms: %s: %s\n", imagePath, error.c_str());
        return 1;
    }
    if (!Write(imagePath, image->data(), image->size())) {
        std::fprintf(stderr, "linesyms: cannot write %s\n", imagePath);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string_view(argv[1]) == "--fix-headers")
        return FixHeaders(argv[2], std::span(argv + 3, argv + argc));
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: linesyms IMAGE LINES NAMES PREFIX...\n"
                     "       linesyms --fix-headers IMAGE SECTION=FILE...\n");
        return 2;
    }
    const std::vector<std::string_view> prefixes(argv + 4, argv + argc);
    std::string error;
    const auto image = OpenImage(argv[1], error);
    if (!image) {
        std::fprintf(stderr, "linesyms: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const auto line = Section(*image, ".debug_line");
    const auto lineStr = Section(*image, ".debug_line_str");
    const auto str = Section(*image, ".debug_str");
    const auto table = LineTable::Read({line, lineStr, str});

    // Rows of code the linker dropped lie below the image.
    std::vector<LineTable::Row> ours;
    for (const auto& row : table.Rows()) {
        const bool own = std::any_of(prefixes.begin(), prefixes.end(),
                                     [&](std::string_view prefix) { return row.File.starts_with(prefix); });
        if (own && row.Begin >= image->ImageBase()) ours.push_back(row);
    }
    if (ours.empty()) {
        std::fprintf(stderr, "linesyms: %s: no line of the given sources\n", argv[1]);
        return 1;
    }
    const auto functions = image->FunctionRanges();
    const auto lines = cl::linesyms::WriteLineTable(ours, functions);
    if (!Write(argv[2], lines.data(), lines.size())) {
        std::fprintf(stderr, "linesyms: cannot write %s\n", argv[2]);
        return 1;
    }

    // A function is ours if a row of ours starts within it.
    const auto kept = LineTable::Read({lines, {}, {}});
    std::string names;
    std::uint64_t last = 0;
    for (const auto& symbol : image->FunctionSymbols()) {
        if (!names.empty() && symbol.Address == last) continue;  // an alias of the function before
        const auto* function = cl::pe::FindFunctionRange(functions, symbol.Address);
        const bool own =
            function ? kept.FindInFunction(function->End - 1, function->Begin, function->End).has_value()
                     : kept.Find(symbol.Address).has_value();
        if (!own) continue;
        char offset[24];
        std::snprintf(offset, sizeof offset, "%llx ",
                      static_cast<unsigned long long>(symbol.Address - image->ImageBase()));
        names += offset + cl::linesyms::ReadableName(symbol.Name) + "\n";
        last = symbol.Address;
    }
    if (!Write(argv[3], names.data(), names.size())) {
        std::fprintf(stderr, "linesyms: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
