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

struct PeLayout {
    std::size_t peHeader = 0;
    std::size_t optionalHeader = 0;
    std::size_t sectionTable = 0;
    std::size_t symbolTable = 0;
    std::size_t stringTable = 0;
    std::vector<std::size_t> sectionData;
};

inline void Put(Bytes& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + i] = static_cast<std::byte>(value >> (8 * i));
}

struct PeImageBuilder {
    struct SectionInput {
        std::string name;
        std::uint32_t virtualAddress;
        Bytes data;
    };
    struct SymbolInput {
        std::string name;
        std::uint32_t value;
        std::int16_t section;    // 1-based; 0 undefined, -1 absolute
        std::uint16_t type;      // 0x20: function
        std::uint8_t storage;    // 2 external, 3 static
        std::vector<Bytes> aux;  // 18-byte auxiliary records
    };

    bool pe32Plus = true;
    std::uint64_t imageBase = 0x140000000;
    std::vector<SectionInput> sections;
    std::vector<SymbolInput> symbols;

    Bytes Build(PeLayout* layoutOut = nullptr) const {
        PeLayout layout;
        Bytes strings(4);
        const auto addString = [&strings](const std::string& s) {
            const auto offset = strings.size();
            AppendString(strings, s);
            return offset;
        };

        Bytes file(64);
        Put(file, 0, 0x5a4d, 2);
        layout.peHeader = 0x80;
        Put(file, 0x3c, layout.peHeader, 4);
        file.resize(layout.peHeader);
        Append(file, 0x00004550, 4);
        const std::size_t coff = file.size();
        file.resize(coff + 20);
        Put(file, coff, 0x8664, 2);
        Put(file, coff + 2, sections.size(), 2);
        const std::uint16_t optionalSize = pe32Plus ? 240 : 224;
        Put(file, coff + 16, optionalSize, 2);
        layout.optionalHeader = file.size();
        file.resize(file.size() + optionalSize);
        Put(file, layout.optionalHeader, pe32Plus ? 0x20b : 0x10b, 2);
        Put(file, layout.optionalHeader + (pe32Plus ? 24 : 28), imageBase, pe32Plus ? 8 : 4);

        layout.sectionTable = file.size();
        file.resize(file.size() + 40 * sections.size());
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const auto& s = sections[i];
            const auto header = layout.sectionTable + 40 * i;
            const std::string name = s.name.size() <= 8 ? s.name : "/" + std::to_string(addString(s.name));
            for (std::size_t c = 0; c < name.size(); ++c)
                file[header + c] = static_cast<std::byte>(name[c]);
            // Raw data is padded to the file alignment, as linkers do; the virtual size is exact.
            const auto rawSize = (s.data.size() + 0x1ff) & ~std::size_t{0x1ff};
            const auto at = (file.size() + 0x1ff) & ~std::size_t{0x1ff};
            Put(file, header + 8, s.data.size(), 4);
            Put(file, header + 12, s.virtualAddress, 4);
            Put(file, header + 16, rawSize, 4);
            Put(file, header + 20, at, 4);
            file.resize(at);
            layout.sectionData.push_back(at);
            file.insert(file.end(), s.data.begin(), s.data.end());
            file.resize(at + rawSize, std::byte{0xcc});
        }

        layout.symbolTable = file.size();
        std::size_t records = 0;
        for (const auto& sym : symbols) {
            Bytes r(18);
            if (sym.name.size() <= 8) {
                for (std::size_t c = 0; c < sym.name.size(); ++c)
                    r[c] = static_cast<std::byte>(sym.name[c]);
            } else {
                Put(r, 4, addString(sym.name), 4);
            }
            Put(r, 8, sym.value, 4);
            Put(r, 12, static_cast<std::uint16_t>(sym.section), 2);
            Put(r, 14, sym.type, 2);
            Put(r, 16, sym.storage, 1);
            Put(r, 17, sym.aux.size(), 1);
            file.insert(file.end(), r.begin(), r.end());
            for (const auto& aux : sym.aux)
                file.insert(file.end(), aux.begin(), aux.end());
            records += 1 + sym.aux.size();
        }
        Put(file, coff + 8, symbols.empty() ? 0 : layout.symbolTable, 4);
        Put(file, coff + 12, records, 4);
        layout.stringTable = file.size();
        Put(strings, 0, strings.size(), 4);
        file.insert(file.end(), strings.begin(), strings.end());
        if (layoutOut) *layoutOut = layout;
        return file;
    }
};

// A view of `file` that reports any read the reader should have refused itself.
inline pe::FileView ViewOf(const Bytes& file) {
    return {file.size(), [&file](std::uint64_t offset, std::span<std::byte> out) {
                if (offset > file.size() || out.size() > file.size() - offset) {
                    ADD_FAILURE() << "read of " << out.size() << " bytes at " << offset << " past the end";
                    return false;
                }
                std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
                return true;
            }};
}

}  // namespace cl::test
