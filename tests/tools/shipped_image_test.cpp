// The executable as it ships, read from its file: once the build has stored
// the line tables and function names into it, its headers still describe it.
// Sections lie adjacent in memory, each as large as its data, SizeOfImage ends
// with the last, no stored byte lies outside what is mapped, debug data is
// discardable and read-only, and the checksum is the one the system computes.
#include <windows.h>

#include <imagehlp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Keeps the resolved name beside the header, whose own name field has room for eight bytes.
struct SectionHeader {
    std::string Name;  // long names resolved through the string table
    IMAGE_SECTION_HEADER Header;
};

struct Image {
    std::string Path;
    std::vector<unsigned char> Bytes;
    IMAGE_NT_HEADERS64 NtHeaders;
    // In the order of the section table, which the adjacency test relies on.
    std::vector<SectionHeader> Sections;

    // Returns a view into Bytes, valid while the Image lives. The header must be one that
    // ReadImage accepted, because that is where the range is checked against the file size.
    std::span<const unsigned char> Raw(const IMAGE_SECTION_HEADER& h) const {
        return std::span(Bytes).subspan(h.PointerToRawData, h.SizeOfRawData);
    }
};

// A non-empty RADIOGROUP_EXE takes precedence over the path built in as CL_SHIPPED_EXE.
std::string ExecutablePath() {
    const char* path = std::getenv("RADIOGROUP_EXE");
    std::string value = path && *path ? path : CL_SHIPPED_EXE;
    // A leading slash means a Unix path, which Wine reaches through drive Z: by default:
    // /out/a.exe becomes Z:/out/a.exe.
    if (value.starts_with('/')) value.insert(0, "Z:");
    return value;
}

// The image's headers, or what keeps them from being read.
std::optional<Image> ReadImage(const std::string& path, std::string& error) {
    Image image{path, {}, {}, {}};
    // Closes the file on each early return. Binary mode matters, as text mode would alter line
    // endings and could stop at a Ctrl-Z byte.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return error = "cannot open " + path, std::nullopt;
    // The result stays an int until it is compared, so that a byte of 0xFF is not taken for EOF.
    for (int c; (c = std::fgetc(file.get())) != EOF;)
        image.Bytes.push_back(static_cast<unsigned char>(c));
    const auto& b = image.Bytes;
    // The offset of the PE headers fills the last four bytes of the DOS header, 0x3c to 0x3f, so
    // 0x40 bytes are enough to read it.
    if (b.size() < 0x40) return error = path + ": shorter than a DOS header", std::nullopt;
    std::uint32_t peOffset;
    std::memcpy(&peOffset, &b[0x3c], 4);
    // The first comparison keeps the subtraction in the second from wrapping below zero.
    if (peOffset > b.size() || b.size() - peOffset < sizeof image.NtHeaders)
        return error = path + ": no room for the PE headers", std::nullopt;
    std::memcpy(&image.NtHeaders, &b[peOffset], sizeof image.NtHeaders);
    if (image.NtHeaders.Signature != IMAGE_NT_SIGNATURE ||
        image.NtHeaders.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return error = path + ": not a PE32+ image", std::nullopt;
    // The 24 bytes are the 4-byte signature and the 20-byte file header. The optional header's
    // size comes from the file, since it decides where the section table starts.
    const std::size_t table = peOffset + 24 + image.NtHeaders.FileHeader.SizeOfOptionalHeader;
    // The string table follows the symbol table directly, and a symbol record takes 18 bytes. The
    // size_t factor makes the product 64 bits wide.
    const std::size_t strings = image.NtHeaders.FileHeader.PointerToSymbolTable +
                                image.NtHeaders.FileHeader.NumberOfSymbols * std::size_t{18};
    for (unsigned i = 0; i < image.NtHeaders.FileHeader.NumberOfSections; ++i) {
        SectionHeader s;
        if (table + (i + 1) * sizeof s.Header > b.size())
            return error = path + ": section table cut short", std::nullopt;
        std::memcpy(&s.Header, &b[table + i * sizeof s.Header], sizeof s.Header);
        // A name that fills all eight bytes has no terminating NUL, hence the bounded length.
        s.Name.assign(reinterpret_cast<const char*>(s.Header.Name),
                      strnlen(reinterpret_cast<const char*>(s.Header.Name), 8));
        // A longer name is stored as a slash and a decimal offset into the string table: "/4"
        // means the string four bytes from its start.
        if (s.Name.starts_with('/')) {
            const std::size_t at = strings + std::strtoul(s.Name.c_str() + 1, nullptr, 10);
            if (at >= b.size())
                return error = path + ": section " + s.Name + " names no string", std::nullopt;
            s.Name = reinterpret_cast<const char*>(&b[at]);
        }
        // Widened before adding, so that two large 32-bit values cannot wrap and pass. Image::Raw
        // depends on this check.
        if (std::size_t{s.Header.PointerToRawData} + s.Header.SizeOfRawData > b.size())
            return error = path + ": the raw data of " + s.Name + " runs past the end of the file",
                   std::nullopt;
        image.Sections.push_back(std::move(s));
    }
    return image;
}

// Rounds up to a multiple of alignment, which must not be zero. With 0x1000, 0x1234 becomes
// 0x2000, and 0x2000 stays as it is.
std::uint64_t AlignUp(std::uint64_t value, std::uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

bool IsDebugData(const SectionHeader& s) { return s.Name.starts_with(".debug") || s.Name == ".fnames"; }

// The size of the line-table units from the start of the section, up to its end or the padding.
std::size_t LineUnitsSize(std::span<const unsigned char> raw) {
    std::size_t at = 0;
    while (raw.size() - at >= 4) {
        std::uint32_t length;
        std::memcpy(&length, &raw[at], 4);
        // A zero length is where the padding begins.
        if (length == 0) break;
        // The stored length leaves out its own four bytes: a length of 0x50 makes a unit of 0x54.
        std::uint64_t unit = std::uint64_t{length} + 4;
        // This value marks the 64-bit DWARF form: the real length is in the next eight bytes, and
        // the two fields take twelve bytes together.
        if (length == 0xffffffff) {
            if (raw.size() - at < 12) break;
            std::memcpy(&unit, &raw[at + 4], 8);
            unit += 12;
        }
        // A unit that runs past the section is not counted, so the result is the end of the last
        // whole unit and at never exceeds raw.size().
        if (unit > raw.size() - at) break;
        at += unit;
    }
    return at;
}

// Reads the executable once for the whole suite. The tests share the result and do not change it.
class ShippedImage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        image_ = ReadImage(ExecutablePath(), error);
        error_ = error;
    }
    // A fatal failure here keeps the test body from running, so the tests can dereference image_
    // without checking it.
    void SetUp() override { ASSERT_TRUE(image_) << error_; }

    static inline std::optional<Image> image_;
    static inline std::string error_;
};

TEST_F(ShippedImage, SectionsAreAdjacentAndSizeOfImageEndsWithTheLast) {
    const auto& opt = image_->NtHeaders.OptionalHeader;
    std::uint64_t next = AlignUp(opt.SizeOfHeaders, opt.SectionAlignment);
    for (const auto& s : image_->Sections) {
        EXPECT_EQ(s.Header.VirtualAddress, next) << std::hex << s.Name << " at 0x" << s.Header.VirtualAddress;
        // Counts on from the section's actual address, not the expected one, so one misplaced
        // section does not make all later ones fail. A section at 0x1000 with 0x1234 bytes ends at
        // 0x2234, which puts the next at 0x3000 when the alignment is 0x1000.
        next =
            AlignUp(std::uint64_t{s.Header.VirtualAddress} + s.Header.Misc.VirtualSize, opt.SectionAlignment);
    }
    EXPECT_EQ(opt.SizeOfImage, next) << std::hex << "SizeOfImage 0x" << opt.SizeOfImage
                                     << ", sections end at 0x" << next;
}

TEST_F(ShippedImage, EveryStoredByteIsMapped) {
    // Stored sizes are rounded up to this, so the mapped size is rounded the same way before
    // comparing. With 0x200, a section of 0x1234 mapped bytes may store up to 0x1400.
    const auto fileAlignment = image_->NtHeaders.OptionalHeader.FileAlignment;
    for (const auto& s : image_->Sections)
        EXPECT_LE(s.Header.SizeOfRawData, AlignUp(s.Header.Misc.VirtualSize, fileAlignment))
            << std::hex << s.Name << ": 0x" << s.Header.SizeOfRawData << " bytes stored, 0x"
            << s.Header.Misc.VirtualSize << " mapped";
}

TEST_F(ShippedImage, DebugSectionsAreAsLargeAsTheirData) {
    struct Kind {
        const char* Name;
        // Measures the data from its contents alone, independently of the sizes in the header that
        // it is checked against.
        std::size_t (*DataSize)(std::span<const unsigned char> raw);
    };
    const Kind kinds[] = {
        {".debug_line", LineUnitsSize},
        {".fnames",  // lines of text, with no NUL in them
         [](std::span<const unsigned char> raw) {
             return static_cast<std::size_t>(std::find(raw.begin(), raw.end(), 0) - raw.begin());
         }},
    };
    for (const auto& kind : kinds) {
        const auto s = std::find_if(image_->Sections.begin(), image_->Sections.end(),
                                    [&](const SectionHeader& h) { return h.Name == kind.Name; });
        // Fatal, because s is dereferenced next.
        ASSERT_NE(s, image_->Sections.end()) << "no section " << kind.Name;
        const auto raw = image_->Raw(s->Header);
        const auto size = kind.DataSize(raw);
        EXPECT_GT(size, 0u) << kind.Name;
        EXPECT_EQ(s->Header.Misc.VirtualSize, size) << std::hex << kind.Name << ": virtual size 0x"
                                                    << s->Header.Misc.VirtualSize << ", data 0x" << size;
        // Tells padding from damage: LineUnitsSize also stops at a unit that is cut short, and its
        // leftover bytes would not all be zero.
        EXPECT_TRUE(std::all_of(raw.begin() + static_cast<std::ptrdiff_t>(size), raw.end(),
                                [](unsigned char c) { return c == 0; }))
            << kind.Name << ": only padding follows the data";
    }
}

TEST_F(ShippedImage, DebugSectionsAreDiscardableReadOnlyData) {
    constexpr DWORD required =
        IMAGE_SCN_CNT_INITIALIZED_DATA | IMAGE_SCN_MEM_DISCARDABLE | IMAGE_SCN_MEM_READ;
    constexpr DWORD forbidden =
        IMAGE_SCN_CNT_CODE | IMAGE_SCN_CNT_UNINITIALIZED_DATA | IMAGE_SCN_MEM_EXECUTE | IMAGE_SCN_MEM_WRITE;
    int debug = 0;
    for (const auto& s : image_->Sections) {
        if (!IsDebugData(s)) continue;
        ++debug;
        // The mask drops flags in neither list, so those may vary. Equality then demands all the
        // required bits and none of the forbidden ones.
        EXPECT_EQ(s.Header.Characteristics & (required | forbidden), required)
            << std::hex << s.Name << ": characteristics 0x" << s.Header.Characteristics;
    }
    // The loop skips other sections, so without this count an image with no debug data would pass.
    EXPECT_GE(debug, 2) << "the line tables and the function names";
}

TEST_F(ShippedImage, ChecksumIsTheOneTheSystemComputes) {
    DWORD stored = 0, computed = 0;
    // Opens the file again by its path and does not use Bytes. Both sums mean something just when
    // it succeeds, hence the ASSERT.
    ASSERT_EQ(MapFileAndCheckSumA(image_->Path.c_str(), &stored, &computed), CHECKSUM_SUCCESS)
        << image_->Path;
    EXPECT_NE(stored, 0u) << "the linker writes a checksum";
    EXPECT_EQ(stored, computed) << std::hex << "stored 0x" << stored << ", computed 0x" << computed;
}

}  // namespace
