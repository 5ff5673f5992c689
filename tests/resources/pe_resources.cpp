/*
 * Parses a 64-bit PE image by hand and returns its resources as a flat list. The file is loaded
 * whole, the headers give the section table and the resource root, and a walk over three directory
 * levels copies the data behind each leaf. ResourceRva has to run before RvaToOffset, because it
 * fills the section list that the address lookup searches. Field reads go through Get, so a
 * truncated file ends in an exception that names the path.
 */
#include "pe_resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cl::test {

namespace {

class Image {
public:
    explicit Image(const std::string& path) : path_(path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + path);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
    }

    // Builds a little-endian value from the highest byte down: bytes 0b 02 give 0x20b. The cast to
    // an unsigned byte stops values from 0x80 up from being sign-extended into the result.
    std::uint64_t Get(std::size_t at, int size) const {
        if (at + size > bytes_.size())
            throw std::runtime_error(path_ + ": read past the end at offset " + std::to_string(at));
        std::uint64_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(bytes_[at + i]);
        return v;
    }

    // Turns a load-time address into a file position: with a section at address 0x2000 stored at
    // 0x600, address 0x2010 gives 0x610. The larger of the two sizes bounds the section, since
    // either may exceed the other.
    std::size_t RvaToOffset(std::uint32_t rva) const {
        for (const auto& s : sections_)
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + std::max(s.VirtualSize, s.RawSize))
                return s.RawOffset + (rva - s.VirtualAddress);
        throw std::runtime_error(path_ + ": address " + std::to_string(rva) + " lies in no section");
    }

    std::vector<std::uint8_t> Slice(std::size_t at, std::size_t size) const {
        if (size == 0) return {};
        // The value is dropped; reading the last byte makes Get check the range before the
        // unchecked iterators are used. Size zero has returned by now, as it has no last byte.
        Get(at + size - 1, 1);
        return {bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                bytes_.begin() + static_cast<std::ptrdiff_t>(at + size)};
    }

    std::uint32_t ResourceRva() {
        const auto pe = Get(0x3c, 4);
        if (Get(pe, 4) != 0x4550) throw std::runtime_error(path_ + ": no PE signature");
        const auto sectionCount = Get(pe + 6, 2);
        const auto optionalSize = Get(pe + 20, 2);
        const auto optional = pe + 24;
        // Must precede the next read: the data directories start at offset 112 only in the 64-bit
        // optional header. The resource directory is entry 2, at 8 bytes an entry.
        if (Get(optional, 2) != 0x20b) throw std::runtime_error(path_ + ": not a 64-bit image");
        const auto resourceRva = static_cast<std::uint32_t>(Get(optional + 112 + 2 * 8, 4));
        for (std::size_t i = 0; i < sectionCount; ++i) {
            const auto h = optional + optionalSize + 40 * i;
            sections_.push_back(
                {static_cast<std::uint32_t>(Get(h + 12, 4)), static_cast<std::uint32_t>(Get(h + 8, 4)),
                 static_cast<std::uint32_t>(Get(h + 16, 4)), static_cast<std::uint32_t>(Get(h + 20, 4))});
        }
        if (resourceRva == 0) throw std::runtime_error(path_ + ": no resource directory");
        return resourceRva;
    }

    const std::string& Path() const { return path_; }

private:
    struct Sec {
        std::uint32_t VirtualAddress, VirtualSize, RawSize, RawOffset;
    };
    std::string path_;
    std::string bytes_;
    std::vector<Sec> sections_;
};

// Names are counted UTF-16 strings; resource names here are ASCII.
ResourceKey KeyOf(const Image& image, std::size_t root, std::uint32_t field) {
    // A clear high bit means a numeric id in the low 16 bits; a set one means an offset from the
    // resource root to a counted string.
    if (!(field & 0x80000000u)) return static_cast<std::uint16_t>(field);
    const auto at = root + (field & 0x7fffffffu);
    const auto length = image.Get(at, 2);
    std::string name;
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = image.Get(at + 2 + 2 * i, 2);
        name += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return name;
}

struct Entry {
    ResourceKey Key;
    std::uint32_t Target;
};

std::vector<Entry> Directory(const Image& image, std::size_t root, std::size_t at, bool wantSubdirectories) {
    // Named and numbered entries are counted separately but lie in one array straight after the
    // 16-byte header.
    const auto count = image.Get(at + 12, 2) + image.Get(at + 14, 2);
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const auto e = at + 16 + 8 * i;
        const auto target = static_cast<std::uint32_t>(image.Get(e + 4, 4));
        if (bool(target & 0x80000000u) != wantSubdirectories)
            throw std::runtime_error(image.Path() + ": resource tree at offset " + std::to_string(e) +
                                     " does not have three levels");
        entries.push_back(
            {KeyOf(image, root, static_cast<std::uint32_t>(image.Get(e, 4))), target & 0x7fffffffu});
    }
    return entries;
}

}  // namespace

std::vector<Resource> ReadResources(const std::string& path) {
    Image image(path);
    const auto root = image.RvaToOffset(image.ResourceRva());
    std::vector<Resource> resources;
    // Three levels: type, name, language; the leaves describe the data.
    for (const auto& type : Directory(image, root, root, true)) {
        for (const auto& name : Directory(image, root, root + type.Target, true)) {
            for (const auto& language : Directory(image, root, root + name.Target, false)) {
                const auto leaf = root + language.Target;
                // Unlike the offsets inside the tree, which count from the root, a leaf holds an
                // image address, so it needs RvaToOffset.
                const auto dataRva = static_cast<std::uint32_t>(image.Get(leaf, 4));
                const auto size = static_cast<std::size_t>(image.Get(leaf + 4, 4));
                resources.push_back({type.Key, name.Key, std::get<std::uint16_t>(language.Key),
                                     image.Slice(image.RvaToOffset(dataRva), size)});
            }
        }
    }
    return resources;
}

}  // namespace cl::test
