// Writes the seed corpora of the back-trace readers, built with the same
// builders as their unit tests: small PE images with line tables and
// symbols, and line-table inputs in the layout fuzz_dwarf_line reads.
//   write_runtime_seeds <corpus directory>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "debug_info/pe_debug_info.h"
#include "line_program_builder.h"
#include "pe_image_builder.h"

namespace {

using namespace cl;
using namespace cl::test;

// Any directories missing above the file are made first, so the corpus directory need not exist.
// Binary mode keeps a byte equal to a line feed from being widened to two on Windows, which would
// shift every offset after it.
void Write(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

LineProgram SampleProgram(std::uint64_t start) {
    LineProgram program;
    program.SetAddress(start).SetFile(1).AdvanceLine(19).Copy().Special(6, 2).ConstAddPc();
    program.FixedAdvancePc(4).SetFile(2).AdvanceLine(-3).Copy().AdvancePc(10).EndSequence();
    return program;
}

// The layout of fuzz_dwarf_line: two 2-byte sizes, .debug_line_str, .debug_str, .debug_line.
Bytes LineInput(const Bytes& lineStr, const Bytes& str, const Bytes& line) {
    Bytes input;
    Append(input, lineStr.size(), 2);
    Append(input, str.size(), 2);
    // The line section goes last and has no size of its own: fuzz_dwarf_line cuts the two string
    // sections off by their sizes and takes what remains as .debug_line.
    return Concat({input, lineStr, str, line});
}

// A seed that resolves no line would leave the line lookup to chance.
bool ResolvesALine(const Bytes& file, std::uint64_t address) {
    // The view reads from file by reference, so file has to outlive both the view and the image
    // opened from it; here all of them end with this call.
    pe::FileView view{file.size(), [&file](std::uint64_t offset, std::span<std::byte> out) {
                          std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), out.size(),
                                      out.begin());
                          return true;
                      }};
    std::string error;
    const auto image = pe::PeFile::Open(std::move(view), error);
    // An image that PeFile refuses counts as resolving nothing, and the order of the test keeps a
    // null image from being dereferenced.
    return image && pe::DebugInfo::Load(*image).Resolve(address).has_value();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_runtime_seeds <corpus directory>\n";
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    const std::vector<std::string> dirs{"/proj", "/proj/src"};
    const std::vector<FileEntry> files{{"main.cpp", 0}, {"unit1.cpp", 1}};

    // UnitV5 is handed these tables along with each unit, so the units have to be built before the
    // tables go into an input or an image. The second and third units share str.
    Bytes lineStr, str;
    const Bytes v5 = UnitV5(lineStr, dirs, files, SampleProgram(0x140001010));
    const Bytes v5Str64 = UnitV5(str, dirs, files, SampleProgram(0x140002000), true, FormStrp);
    const Bytes v5Inline = UnitV5(str, dirs, files, SampleProgram(0x140003000), false, FormString);
    const Bytes v4 = UnitV4({"/proj/src"}, {{"unit1.cpp", 1}, {"form.cpp", 0}}, SampleProgram(0x140001000));
    Write(corpus / "dwarf_line" / "v4", LineInput({}, {}, v4));
    Write(corpus / "dwarf_line" / "v5_line_strp", LineInput(lineStr, {}, v5));
    // Three units follow one another in one .debug_line, so a reader has to step from each unit to
    // the next.
    Write(corpus / "dwarf_line" / "v5_units", LineInput(lineStr, str, Concat({v5Str64, v5Inline, v4})));

    PeImageBuilder image;
    image.Sections = {{".text", 0x1000, Bytes(0x40, std::byte{0x90})},
                      {".debug_line", 0x8000, Concat({v5, v4})},
                      {".debug_line_str", 0x9000, lineStr}};
    image.Symbols = {{"_ZN6TForm112Button1ClickEPN2cl7TObjectE", 0x10, 1, 0x20, 2, {}},
                     {"main", 0x0, 1, 0x20, 2, {}},
                     {"static_helper", 0x30, 1, 0x20, 3, {Bytes(18)}}};
    const Bytes pe32plus = image.Build();
    // The builder is used again for the 32-bit image, so its .text section and its symbols carry
    // over. Sections[1] is .debug_line, which now holds the version 4 unit alone; reordering the
    // list above would replace the wrong section.
    image.Pe32Plus = false;
    image.ImageBase = 0x400000;
    image.Sections[1].Data = v4;
    const Bytes pe32 = image.Build();
    // 0x140001017 is 7 bytes past the start given to the version 5 program. The 32-bit image is
    // asked for 0x140001000 although its base is 0x400000, because the version 4 unit keeps the
    // address it was built with. Both images are tested before either is written.
    if (!ResolvesALine(pe32plus, 0x140001017) || !ResolvesALine(pe32, 0x140001000)) {
        std::cerr << "write_runtime_seeds: a seed image resolves no line\n";
        return 1;
    }
    Write(corpus / "pe_debug_info" / "pe32plus", pe32plus);
    Write(corpus / "pe_debug_info" / "pe32", pe32);
    return 0;
}
