/*
 * Turns lists of sections and symbols into the bytes of a PE file and hands them to the reader
 * under test. Build lays the file out front to back: DOS, PE and optional headers, section table,
 * section data, symbol records, string table. Names too long for their fixed fields gather in one
 * string buffer along the way, so the string table has to come last. ViewOf serves the finished
 * bytes by reference, so the buffer must outlive the view.
 */
#pragma once

// Builds small PE image files in memory: headers, sections with short and long
// names, a COFF symbol table and its string table. Offsets of each part are
// recorded so tests can damage them on purpose.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug_info/pe_file.h"
#include "line_program_builder.h"

namespace cl::test {

// Offsets count from the start of the file; SectionData has one entry per section, in the order of
// the builder's Sections.
struct PeLayout {
    std::size_t PeHeader = 0;
    std::size_t OptionalHeader = 0;
    std::size_t SectionTable = 0;
    std::size_t SymbolTable = 0;
    std::size_t StringTable = 0;
    std::vector<std::size_t> SectionData;
};

// Writes the low `bytes` bytes of value, lowest first, over bytes that must already exist: 0x5a4d
// in two bytes becomes 4d 5a, "MZ".
inline void Put(Bytes& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + i] = static_cast<std::byte>(value >> (8 * i));
}

struct PeImageBuilder {
    struct SectionInput {
        std::string Name;
        std::uint32_t VirtualAddress;
        Bytes Data;
    };
    struct SymbolInput {
        std::string Name;
        std::uint32_t Value;
        std::int16_t Section;    // 1-based; 0 undefined, -1 absolute
        std::uint16_t Type;      // 0x20: function
        std::uint8_t Storage;    // 2 external, 3 static
        std::vector<Bytes> Aux;  // 18-byte auxiliary records
    };

    bool Pe32Plus = true;
    // With Pe32Plus false only the low four bytes are stored, so the base must then fit in 32
    // bits.
    std::uint64_t ImageBase = 0x140000000;
    std::vector<SectionInput> Sections;
    std::vector<SymbolInput> Symbols;

    Bytes Build(PeLayout* layoutOut = nullptr) const {
        PeLayout layout;
        // The first four bytes are kept for the table's size, so the first string lands at offset
        // 4.
        Bytes strings(4);
        const auto addString = [&strings](const std::string& s) {
            const auto offset = strings.size();
            AppendString(strings, s);
            return offset;
        };

        Bytes file(64);
        Put(file, 0, 0x5a4d, 2);
        layout.PeHeader = 0x80;
        Put(file, 0x3c, layout.PeHeader, 4);
        file.resize(layout.PeHeader);
        Append(file, 0x00004550, 4);
        const std::size_t coff = file.size();
        file.resize(coff + 20);
        Put(file, coff, 0x8664, 2);
        Put(file, coff + 2, Sections.size(), 2);
        const std::uint16_t optionalSize = Pe32Plus ? 240 : 224;
        Put(file, coff + 16, optionalSize, 2);
        layout.OptionalHeader = file.size();
        file.resize(file.size() + optionalSize);
        Put(file, layout.OptionalHeader, Pe32Plus ? 0x20b : 0x10b, 2);
        // The 32-bit optional header has one more field before the base, hence 28 and four bytes
        // instead of 24 and eight.
        Put(file, layout.OptionalHeader + (Pe32Plus ? 24 : 28), ImageBase, Pe32Plus ? 8 : 4);

        layout.SectionTable = file.size();
        file.resize(file.size() + 40 * Sections.size());
        for (std::size_t i = 0; i < Sections.size(); ++i) {
            const auto& s = Sections[i];
            const auto header = layout.SectionTable + 40 * i;
            // A first long name is stored as "/4", the decimal offset of its text in the string
            // table.
            const std::string name = s.Name.size() <= 8 ? s.Name : "/" + std::to_string(addString(s.Name));
            for (std::size_t c = 0; c < name.size(); ++c)
                file[header + c] = static_cast<std::byte>(name[c]);
            // Raw data is padded to the file alignment, as linkers do; the virtual size is exact.
            const auto rawSize = (s.Data.size() + 0x1ff) & ~std::size_t{0x1ff};
            // Rounds up to a multiple of 0x200: 0x1b0 gives 0x200, and 0x200 stays as it is.
            const auto at = (file.size() + 0x1ff) & ~std::size_t{0x1ff};
            Put(file, header + 8, s.Data.size(), 4);
            Put(file, header + 12, s.VirtualAddress, 4);
            Put(file, header + 16, rawSize, 4);
            Put(file, header + 20, at, 4);
            file.resize(at);
            layout.SectionData.push_back(at);
            file.insert(file.end(), s.Data.begin(), s.Data.end());
            // The filler differs from zero, so a read that runs on into the padding shows.
            file.resize(at + rawSize, std::byte{0xcc});
        }

        layout.SymbolTable = file.size();
        std::size_t records = 0;
        for (const auto& sym : Symbols) {
            Bytes r(18);
            if (sym.Name.size() <= 8) {
                for (std::size_t c = 0; c < sym.Name.size(); ++c)
                    r[c] = static_cast<std::byte>(sym.Name[c]);
            } else {
                // The first four bytes stay zero, which marks the next four as a string table
                // offset.
                Put(r, 4, addString(sym.Name), 4);
            }
            Put(r, 8, sym.Value, 4);
            Put(r, 12, static_cast<std::uint16_t>(sym.Section), 2);
            Put(r, 14, sym.Type, 2);
            Put(r, 16, sym.Storage, 1);
            Put(r, 17, sym.Aux.size(), 1);
            file.insert(file.end(), r.begin(), r.end());
            for (const auto& aux : sym.Aux)
                file.insert(file.end(), aux.begin(), aux.end());
            // Auxiliary records count too, since a reader finds the string table 18 bytes per
            // record after the symbol table.
            records += 1 + sym.Aux.size();
        }
        // Both fields wait until here because the table's position and record count are known only
        // now.
        Put(file, coff + 8, Symbols.empty() ? 0 : layout.SymbolTable, 4);
        Put(file, coff + 12, records, 4);
        layout.StringTable = file.size();
        // The size includes its own four bytes, so a table without strings says 4.
        Put(strings, 0, strings.size(), 4);
        file.insert(file.end(), strings.begin(), strings.end());
        if (layoutOut) *layoutOut = layout;
        return file;
    }
};

// A view of `file` that reports any read the reader should have refused itself.
inline pe::FileView ViewOf(const Bytes& file) {
    return {file.size(), [&file](std::uint64_t offset, std::span<std::byte> out) {
                // Checking the offset first keeps the subtraction from wrapping, and subtracting
                // avoids a sum that could overflow.
                if (offset > file.size() || out.size() > file.size() - offset) {
                    ADD_FAILURE() << "read of " << out.size() << " bytes at " << offset << " past the end";
                    return false;
                }
                std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
                return true;
            }};
}

}  // namespace cl::test
