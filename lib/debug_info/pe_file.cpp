/*
 * Parses the headers of a PE image and answers questions about its sections, function symbols and
 * function ranges. Open walks the file front to back through the DOS header, PE header and
 * optional header, then loads the string table before the section table, since long section names
 * are looked up in it. Section contents, symbols and ranges are read from the file only when asked
 * for. Open reports problems through its error text, while the later queries return an empty
 * result. Addresses handed out include the preferred image base, and both address lists are sorted
 * for binary search.
 */
#include "debug_info/pe_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "debug_info/dwarf_reader.h"

namespace cl::pe {

namespace {

constexpr std::size_t CoffHeaderSize = 20;
constexpr std::size_t SectionHeaderSize = 40;
constexpr std::size_t SymbolSize = 18;
constexpr std::uint16_t Pe32Magic = 0x10b;
constexpr std::uint16_t Pe32PlusMagic = 0x20b;
constexpr std::uint8_t StorageExternal = 2;
constexpr std::uint8_t StorageStatic = 3;
constexpr unsigned FunctionType = 2;  // the "function returning" derived type

// A name that fills its whole field has no terminator; find then returns the end and every byte
// counts. The view points into `raw`, so it must not outlive those bytes.
std::string_view TrimName(std::span<const std::byte> raw) {
    const auto* text = reinterpret_cast<const char*>(raw.data());
    return {text, static_cast<std::size_t>(std::find(text, text + raw.size(), '\0') - text)};
}

// Sixteen digits hold any 64-bit value, so the conversion cannot run out of room.
std::string Hex(std::uint64_t value) {
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
    return "0x" + std::string(digits.data(), end);
}

}  // namespace

bool PeFile::ReadBytes(std::uint64_t offset, std::span<std::byte> out) const {
    // Subtracting after the first test avoids the overflow that offset + size could cause with
    // offsets taken from the file.
    if (offset > file_.Size || out.size() > file_.Size - offset) return false;
    return out.empty() || file_.Read(offset, out);
}

std::string_view PeFile::StringAt(std::uint32_t offset) const {
    // Offsets count from the start of the table, whose first four bytes hold its size.
    if (offset < 4) return {};
    return dwarf::StringAt(strings_, offset);
}

std::optional<PeFile> PeFile::Open(FileView file, std::string& error) {
    PeFile pe;
    pe.file_ = std::move(file);
    // Stores the message and yields an empty optional, so each check can report and leave in one
    // statement.
    const auto fail = [&error](std::string message) {
        error = std::move(message);
        return std::nullopt;
    };

    std::array<std::byte, 64> dos{};
    if (!pe.ReadBytes(0, dos)) return fail("PE file: too short for a DOS header (64 bytes)");
    dwarf::ByteReader dosReader(dos);
    if (dosReader.U16() != 0x5a4d) return fail("PE file: no \"MZ\" signature at offset 0");
    // The two signature bytes plus 58 lead to offset 60, where the DOS header keeps the position
    // of the PE header.
    dosReader.Skip(58);
    const std::uint64_t peOffset = dosReader.U32();

    std::array<std::byte, 4 + CoffHeaderSize> headers{};
    if (!pe.ReadBytes(peOffset, headers))
        return fail("PE file: the PE header at offset " + Hex(peOffset) + " lies past the end of the file");
    dwarf::ByteReader coff(headers);
    if (coff.U32() != 0x00004550) return fail("PE file: no \"PE\" signature at offset " + Hex(peOffset));
    coff.U16();  // machine
    const auto sectionCount = coff.U16();
    coff.U32();  // time stamp
    pe.symbolTable_ = coff.U32();
    pe.symbolCount_ = coff.U32();
    const auto optionalSize = coff.U16();

    const auto optionalOffset = peOffset + headers.size();
    std::vector<std::byte> optional(optionalSize);
    // In both formats the image base ends at byte 32 (2 + 22 + 8 or 2 + 26 + 4), so a shorter
    // header could not supply it.
    if (optionalSize < 32 || !pe.ReadBytes(optionalOffset, optional))
        return fail("PE file: the optional header at offset " + Hex(optionalOffset) + " (" +
                    std::to_string(optionalSize) + " bytes) is cut short");
    dwarf::ByteReader opt(optional);
    const auto magic = opt.U16();
    if (magic == Pe32PlusMagic) {
        opt.Skip(22);
        pe.imageBase_ = opt.U64();
    } else if (magic == Pe32Magic) {
        opt.Skip(26);
        pe.imageBase_ = opt.U32();
    } else {
        return fail("PE file: unknown optional header magic " + Hex(magic) + " at offset " +
                    Hex(optionalOffset));
    }

    // The string table follows the symbol table; without it long section names stay unresolved.
    if (pe.symbolTable_ != 0) {
        // The count is widened first so that the product cannot wrap at 32 bits. A table at 1000
        // with 10 symbols puts the strings at 1000 + 10 * 18 = 1180.
        const auto stringsOffset = pe.symbolTable_ + std::uint64_t{pe.symbolCount_} * SymbolSize;
        std::array<std::byte, 4> sizeField{};
        if (!pe.ReadBytes(stringsOffset, sizeField))
            return fail("PE file: the COFF string table at offset " + Hex(stringsOffset) +
                        " lies past the end of the file");
        const auto stringsSize = dwarf::ByteReader(sizeField).U32();
        // The subtraction cannot wrap, because the size field was just read at stringsOffset.
        if (stringsSize > pe.file_.Size - stringsOffset)
            return fail("PE file: the COFF string table at offset " + Hex(stringsOffset) + " (" +
                        std::to_string(stringsSize) + " bytes) runs past the end of the file");
        // The size field stays in the buffer, so offsets from the file index it unchanged. A
        // stored size below 4 still leaves room for that field.
        pe.strings_.resize(std::max<std::uint32_t>(stringsSize, 4));
        if (!pe.ReadBytes(stringsOffset, pe.strings_))
            return fail("PE file: the COFF string table at offset " + Hex(stringsOffset) + " cannot be read");
    }

    // The section table follows the optional header by its declared size, which can exceed the
    // part decoded above.
    const auto tableOffset = optionalOffset + optionalSize;
    std::vector<std::byte> table(std::size_t{sectionCount} * SectionHeaderSize);
    if (!pe.ReadBytes(tableOffset, table))
        return fail("PE file: the table of " + std::to_string(sectionCount) + " sections at offset " +
                    Hex(tableOffset) + " is cut short");
    dwarf::ByteReader sections(table);
    for (unsigned i = 0; i < sectionCount; ++i) {
        // Each header gets its own reader, so the 16 bytes left unread here do not shift the next
        // one.
        auto header = sections.Split(SectionHeaderSize);
        Section section;
        const auto rawName = TrimName(std::span(table).subspan(i * SectionHeaderSize, 8));
        header.Skip(8);
        section.VirtualSize = header.U32();
        section.VirtualAddress = header.U32();
        section.RawSize = header.U32();
        section.RawOffset = header.U32();
        section.Name = std::string(rawName);
        // "/123": the name is at that decimal offset in the string table.
        std::uint32_t nameOffset = 0;
        if (rawName.starts_with('/')) {
            const auto digits = rawName.substr(1);
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), nameOffset);
            // The name must be a number to its last character: "/4" looks up offset 4, whereas
            // "/4x" or a lone "/" is kept as a literal name.
            if (ec == std::errc{} && end == digits.data() + digits.size()) {
                const auto longName = pe.StringAt(nameOffset);
                if (longName.empty())
                    return fail("PE file: section " + std::to_string(i + 1) + " names offset " +
                                std::to_string(nameOffset) + " outside the COFF string table");
                section.Name = std::string(longName);
            }
        }
        pe.sections_.push_back(std::move(section));
    }
    return pe;
}

const Section* PeFile::FindSection(std::string_view name) const {
    const auto it =
        std::find_if(sections_.begin(), sections_.end(), [name](const Section& s) { return s.Name == name; });
    // The pointer refers to an element of sections_ and must not outlive it. With duplicate names,
    // the first section wins.
    return it == sections_.end() ? nullptr : &*it;
}

std::vector<std::byte> PeFile::ReadSection(const Section& section) const {
    std::uint32_t size = section.RawSize;
    // The raw size is usually padded to the file alignment, so the smaller virtual size cuts the
    // padding off: raw 0x200 and virtual 0x123 give 0x123 bytes. A virtual size beyond the raw one
    // adds no zero bytes.
    if (section.VirtualSize != 0) size = std::min(size, section.VirtualSize);
    // Checked before the buffer is allocated, so a bogus size costs no memory. Callers cannot tell
    // a failed read from an empty section.
    if (section.RawOffset > file_.Size || size > file_.Size - section.RawOffset) return {};
    std::vector<std::byte> bytes(size);
    if (!ReadBytes(section.RawOffset, bytes)) return {};
    return bytes;
}

std::vector<FunctionSymbol> PeFile::FunctionSymbols() const {
    std::vector<FunctionSymbol> symbols;
    const auto tableSize = std::uint64_t{symbolCount_} * SymbolSize;
    if (symbolTable_ == 0 || symbolTable_ > file_.Size || tableSize > file_.Size - symbolTable_)
        return symbols;
    std::vector<std::byte> table(static_cast<std::size_t>(tableSize));
    if (!ReadBytes(symbolTable_, table)) return {};
    for (std::size_t i = 0; i < symbolCount_; ++i) {
        const auto record = std::span(table).subspan(i * SymbolSize, SymbolSize);
        dwarf::ByteReader reader(record);
        // The name field is read as two halves: if the first is zero, the second is a string table
        // offset; otherwise the eight bytes are the name itself.
        const auto zeroes = reader.U32();
        const auto nameOffset = reader.U32();
        const auto value = reader.U32();
        const auto sectionNumber = static_cast<std::int16_t>(reader.U16());
        const auto type = reader.U16();
        const auto storage = reader.U8();
        const auto auxCount = reader.U8();
        // This has to come before the filters below, or the auxiliary records of a rejected symbol
        // would be decoded as symbols. With one such record at symbol 5, the loop goes on at 7.
        i += auxCount;  // auxiliary records follow their symbol

        // The derived type sits in bits 4 to 7, so type 0x20 gives 2, a function.
        if (((type >> 4) & 0xf) != FunctionType || (storage != StorageExternal && storage != StorageStatic))
            continue;
        // Section numbers count from 1; zero and negative values mark undefined, absolute and
        // debugging symbols, which have no section to add to.
        if (sectionNumber <= 0 || static_cast<std::size_t>(sectionNumber) > sections_.size()) continue;
        const auto name = zeroes == 0 ? StringAt(nameOffset) : TrimName(record.first(8));
        if (name.empty()) continue;
        const auto& section = sections_[static_cast<std::size_t>(sectionNumber) - 1];
        // The value is an offset within the section: base 0x140000000, section 0x1000 and value
        // 0x50 give 0x140001050.
        symbols.push_back({imageBase_ + section.VirtualAddress + value, std::string(name)});
    }
    // DebugInfo::Resolve searches this list by bisection. Symbols that share an address end up in
    // no particular order.
    std::sort(symbols.begin(), symbols.end(),
              [](const FunctionSymbol& a, const FunctionSymbol& b) { return a.Address < b.Address; });
    return symbols;
}

std::vector<FunctionRange> PeFile::FunctionRanges() const {
    std::vector<FunctionRange> ranges;
    const auto* section = FindSection(".pdata");
    if (!section) return ranges;
    const auto table = ReadSection(*section);
    // Each entry holds the begin, the end and the unwind information of a function, as image offsets.
    constexpr std::size_t entrySize = 12;
    // Trailing bytes that do not fill a whole entry are ignored.
    for (std::size_t at = 0; at + entrySize <= table.size(); at += entrySize) {
        dwarf::ByteReader entry(std::span<const std::byte>(table).subspan(at, entrySize));
        const auto begin = entry.U32();
        const auto end = entry.U32();
        // Drops empty and reversed entries, among them all-zero ones.
        if (begin < end) ranges.push_back({imageBase_ + begin, imageBase_ + end});
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const FunctionRange& a, const FunctionRange& b) { return a.Begin < b.Begin; });
    return ranges;
}

// Needs ranges sorted by Begin and not overlapping, since only the last one starting at or before
// the address is tested. With [0x10, 0x20) and [0x30, 0x40), 0x35 finds the second, while 0x25
// lands on the first, lies past its end and gives null. The result points into the caller's
// ranges.
const FunctionRange* FindFunctionRange(std::span<const FunctionRange> ranges, std::uint64_t address) {
    const auto next = std::upper_bound(ranges.begin(), ranges.end(), address,
                                       [](std::uint64_t a, const FunctionRange& r) { return a < r.Begin; });
    if (next == ranges.begin()) return nullptr;
    const auto& range = *std::prev(next);
    return address < range.End ? &range : nullptr;
}

}  // namespace cl::pe
