#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cl::pe {

// Random access to the bytes of a file. `Read` fills `out` from `offset` and
// returns false if it cannot; the reader checks every range against `Size`
// before it asks, so `Read` never sees one that runs past the end.
struct FileView {
    std::uint64_t Size = 0;
    std::function<bool(std::uint64_t offset, std::span<std::byte> out)> Read;
};

struct Section {
    std::string Name;  // long names resolved through the COFF string table
    std::uint32_t VirtualAddress = 0;
    std::uint32_t VirtualSize = 0;
    std::uint32_t RawOffset = 0;
    std::uint32_t RawSize = 0;
};

struct FunctionSymbol {
    std::uint64_t Address;  // at the preferred image base
    std::string Name;       // as in the symbol table, mangled for C++
};

// A function's code as the exception table (.pdata) records it; a function
// that the compiler split has an entry for each part.
struct FunctionRange {
    std::uint64_t Begin;  // at the preferred image base
    std::uint64_t End;    // one past the last byte
};

// The function of `ranges`, sorted by address as FunctionRanges returns them,
// whose code holds `Address`; null if none does.
const FunctionRange* FindFunctionRange(std::span<const FunctionRange> ranges, std::uint64_t address);

// The parts of a PE image file that a back-trace needs: its preferred base,
// its sections, including the debug sections that are not loaded into memory,
// and the function symbols of the COFF symbol table.
class PeFile {
public:
    // Reads the headers; on damaged input returns nothing and says in `error`
    // what is wrong and at which file offset.
    static std::optional<PeFile> Open(FileView file, std::string& error);

    std::uint64_t ImageBase() const noexcept { return imageBase_; }
    const std::vector<Section>& Sections() const noexcept { return sections_; }
    const Section* FindSection(std::string_view name) const;

    // A section's bytes as stored in the file, without the padding to the
    // file alignment; empty if they do not lie inside the file.
    std::vector<std::byte> ReadSection(const Section& section) const;

    // Function symbols sorted by address; empty without a usable symbol table.
    std::vector<FunctionSymbol> FunctionSymbols() const;

    // The functions of the exception table sorted by address; empty without one.
    std::vector<FunctionRange> FunctionRanges() const;

private:
    bool ReadBytes(std::uint64_t offset, std::span<std::byte> out) const;
    std::string_view StringAt(std::uint32_t offset) const;

    FileView file_;
    std::uint64_t imageBase_ = 0;
    std::vector<Section> sections_;
    std::uint64_t symbolTable_ = 0;
    std::uint32_t symbolCount_ = 0;
    std::vector<std::byte> strings_;  // the COFF string table, its size field included
};

// The address that `Address` would have if the image were loaded at its
// preferred base. The loader moves an image as a whole, so the shift is the
// same for every address; unsigned wrap-around covers both directions.
constexpr std::uint64_t ToPreferredAddress(std::uint64_t address, std::uint64_t actualBase,
                                           std::uint64_t preferredBase) {
    return address - actualBase + preferredBase;
}

}  // namespace cl::pe
