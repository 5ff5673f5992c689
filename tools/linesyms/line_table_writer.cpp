/*
 * Encodes source rows as the bytes of one line-table unit. WriteLineTable numbers the paths,
 * writes the header, then merges or splits the rows and hands them to Program in address order.
 * Program mirrors the registers a reader will hold, so it emits only the changes between rows,
 * through the same Writer that took the header. Both length fields start as zeros and are patched
 * once the bytes they count exist. Program::End must follow the last row.
 */
#include "line_table_writer.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

namespace cl::linesyms {

namespace {

// A special opcode can move the line by -5 to 8; special opcodes start at 13, just past the twelve
// standard ones.
constexpr int LineBase = -5;
constexpr int LineRange = 14;
constexpr int OpcodeBase = 13;
// Operands of the standard opcodes 1 to 12.
constexpr std::uint8_t OpcodeLengths[] = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
enum : std::uint8_t { Copy = 1, AdvancePc = 2, AdvanceLine = 3, SetFile = 4 };
// Extended opcodes have a number space of their own: a 0 byte and a length come before them, so 2
// here does not clash with AdvancePc.
enum : std::uint8_t { EndSequence = 1, SetAddress = 2 };

class Writer {
public:
    void U8(std::uint64_t value) { out_.push_back(static_cast<std::byte>(value)); }
    void Unsigned(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            U8(value >> (8 * i));
    }
    // Seven bits a byte, lowest first, with the high bit set on all but the last: 300 becomes AC
    // 02. Zero still takes one byte.
    void Uleb(std::uint64_t value) {
        do {
            const auto byte = value & 0x7f;
            value >>= 7;
            U8(value ? byte | 0x80 : byte);
        } while (value);
    }
    void Sleb(std::int64_t value) {
        for (;;) {
            const auto byte = static_cast<std::uint8_t>(value & 0x7f);
            value >>= 7;
            // Stops only when the rest is pure sign and bit 6 of this byte shows the same sign. So
            // -5 is the single byte 7B, but 64 needs C0 00, since 40 alone would read as -64.
            const bool done = (value == 0 && !(byte & 0x40)) || (value == -1 && (byte & 0x40));
            U8(done ? byte : byte | 0x80);
            if (done) return;
        }
    }
    void String(std::string_view text) {
        for (const char c : text)
            U8(static_cast<unsigned char>(c));
        U8(0);
    }
    std::size_t Size() const { return out_.size(); }
    // Overwrites four bytes that were already written, so `at` must come from an earlier Size().
    void Patch32(std::size_t at, std::uint64_t value) {
        for (int i = 0; i < 4; ++i)
            out_[at + i] = static_cast<std::byte>(value >> (8 * i));
    }
    std::vector<std::byte> Take() { return std::move(out_); }

private:
    std::vector<std::byte> out_;
};

// The line-number program's registers, and the opcodes that move them to a row.
class Program {
public:
    explicit Program(Writer& out) : out_(out) {}

    void Row(std::uint64_t address, std::uint32_t file, std::uint32_t line) {
        if (!started_) {
            out_.U8(0);
            // The length covers the opcode byte and the eight address bytes.
            out_.Uleb(9);
            out_.U8(SetAddress);
            out_.Unsigned(address, 8);
            address_ = address;
            started_ = true;
        }
        if (file != file_) {
            out_.U8(SetFile);
            out_.Uleb(file);
            file_ = file;
        }
        auto lineDelta = static_cast<std::int64_t>(line) - static_cast<std::int64_t>(line_);
        const auto addressDelta = address - address_;
        // Too far for a special opcode: the line moves on its own first, and what follows only has
        // to advance the address and append the row.
        if (lineDelta < LineBase || lineDelta >= LineBase + LineRange) {
            out_.U8(AdvanceLine);
            out_.Sleb(lineDelta);
            lineDelta = 0;
        }
        // One byte carries both moves: 4 bytes and 2 lines on gives (2 + 5) + 14 * 4 + 13 = 76.
        // Above 255 the moves are spelled out, and Copy appends the row.
        const auto special = (lineDelta - LineBase) + LineRange * addressDelta + OpcodeBase;
        if (special <= 255) {
            out_.U8(special);
        } else {
            if (lineDelta != 0) {
                out_.U8(AdvanceLine);
                out_.Sleb(lineDelta);
            }
            out_.U8(AdvancePc);
            out_.Uleb(addressDelta);
            out_.U8(Copy);
        }
        address_ = address;
        line_ = line;
    }

    // The end address bounds the last row. Without any row no sequence was opened, so there is
    // nothing to close.
    void End(std::uint64_t address) {
        if (!started_) return;
        out_.U8(AdvancePc);
        out_.Uleb(address - address_);
        out_.U8(0);
        out_.Uleb(1);
        out_.U8(EndSequence);
    }

private:
    Writer& out_;
    bool started_ = false;
    std::uint64_t address_ = 0;
    // File and line start at 1 as the DWARF state machine does, so a first row in file 1 needs no
    // SetFile.
    std::uint32_t file_ = 1;
    std::uint32_t line_ = 1;
};

}  // namespace

std::vector<std::byte> WriteLineTable(const std::vector<dwarf::LineTable::Row>& rows,
                                      const std::vector<pe::FunctionRange>& functions) {
    // Only the last function that begins at or before `a` can hold it. `b` is checked against the
    // end alone, so it must not be below `a`.
    const auto sameFunction = [&functions](std::uint64_t a, std::uint64_t b) {
        const auto next =
            std::upper_bound(functions.begin(), functions.end(), a,
                             [](std::uint64_t x, const pe::FunctionRange& f) { return x < f.Begin; });
        return next != functions.begin() && a < std::prev(next)->End && b < std::prev(next)->End;
    };
    // Directory and file numbers count from 1; directory 0 is the unit's own.
    std::map<std::string_view, std::uint32_t> dirs, files;
    std::vector<std::pair<std::string_view, std::uint32_t>> fileEntries;  // name, directory
    for (const auto& row : rows) {
        const std::string_view path = row.File;
        if (files.contains(path)) continue;
        const auto slash = path.rfind('/');
        std::uint32_t dir = 0;
        if (slash != std::string_view::npos)
            dir = dirs.try_emplace(path.substr(0, slash), static_cast<std::uint32_t>(dirs.size() + 1))
                      .first->second;
        files.emplace(path, static_cast<std::uint32_t>(files.size() + 1));
        // Entries are kept in the order of their numbers: "a/b/c.cpp" is stored as "c.cpp" with
        // the number of "a/b".
        fileEntries.emplace_back(slash == std::string_view::npos ? path : path.substr(slash + 1), dir);
    }

    Writer out;
    out.Unsigned(0, 4);  // unit length, patched below
    out.Unsigned(4, 2);  // version
    const auto headerLengthAt = out.Size();
    out.Unsigned(0, 4);
    out.U8(1);  // minimum instruction length
    out.U8(1);  // operations per instruction
    out.U8(1);  // default is_stmt
    out.U8(static_cast<std::uint8_t>(LineBase));
    out.U8(LineRange);
    out.U8(OpcodeBase);
    for (const auto length : OpcodeLengths)
        out.U8(length);
    // The map is sorted by name, but readers number directories by position, so the names are put
    // back in number order.
    std::vector<std::string_view> dirNames(dirs.size());
    for (const auto& [name, number] : dirs)
        dirNames[number - 1] = name;
    for (const auto name : dirNames)
        out.String(name);
    // An empty string ends the directory list, and another one the file list below.
    out.U8(0);
    for (const auto& [name, dir] : fileEntries) {
        out.String(name);
        out.Uleb(dir);
        out.Uleb(0);  // modification time
        out.Uleb(0);  // length
    }
    out.U8(0);
    // The length counts from just after its own field, hence the 4.
    out.Patch32(headerLengthAt, out.Size() - headerLengthAt - 4);

    Program program(out);
    std::uint64_t begin = 0, end = 0;
    const dwarf::LineTable::Row* previous = nullptr;
    for (const auto& row : rows) {
        if (row.Begin < end || row.Begin >= row.End) continue;
        const bool bridged = row.Begin == end || sameFunction(begin, row.Begin);
        // Nothing is emitted for a merged row: 10-14 and 14-18 on the same line become one row at
        // 10.
        if (previous && bridged && row.File == previous->File && row.Line == previous->Line) {
            end = row.End;  // the same line goes on
            continue;
        }
        // Ends the previous row's reach at `end`. Using the coming row's file spares a second
        // SetFile.
        if (previous && !bridged) program.Row(end, files.at(row.File), 0);
        program.Row(row.Begin, files.at(row.File), row.Line);
        previous = &row;
        begin = row.Begin;
        end = row.End;
    }
    program.End(end);
    out.Patch32(0, out.Size() - 4);
    return out.Take();
}

}  // namespace cl::linesyms
