#pragma once

// Builds small .debug_line units byte by byte, so tests can state exactly what
// a line program says and then damage it on purpose.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cl::test {

using Bytes = std::vector<std::byte>;

inline void Append(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::byte>(value >> (8 * i)));
}

inline void AppendUleb(Bytes& out, std::uint64_t value) {
    do {
        auto byte = static_cast<std::uint8_t>(value & 0x7f);
        value >>= 7;
        out.push_back(static_cast<std::byte>(value ? byte | 0x80 : byte));
    } while (value);
}

inline void AppendSleb(Bytes& out, std::int64_t value) {
    while (true) {
        auto byte = static_cast<std::uint8_t>(value & 0x7f);
        value >>= 7;
        const bool done = (value == 0 && !(byte & 0x40)) || (value == -1 && (byte & 0x40));
        out.push_back(static_cast<std::byte>(done ? byte : byte | 0x80));
        if (done) return;
    }
}

inline void AppendString(Bytes& out, const std::string& text) {
    for (char c : text)
        out.push_back(static_cast<std::byte>(c));
    out.push_back(std::byte{0});
}

// The line program of one unit; the opcodes are the standard ones of DWARF.
class LineProgram {
public:
    static constexpr std::int8_t LineBase = -5;
    static constexpr std::uint8_t LineRange = 14;
    static constexpr std::uint8_t OpcodeBase = 13;

    LineProgram& SetAddress(std::uint64_t address) {
        Extended(2, [&](Bytes& b) { Append(b, address, 8); });
        return *this;
    }
    LineProgram& AdvancePc(std::uint64_t delta) {
        Op(2);
        AppendUleb(Code, delta);
        return *this;
    }
    LineProgram& AdvanceLine(std::int64_t delta) {
        Op(3);
        AppendSleb(Code, delta);
        return *this;
    }
    LineProgram& SetFile(std::uint64_t file) {
        Op(4);
        AppendUleb(Code, file);
        return *this;
    }
    LineProgram& Copy() {
        Op(1);
        return *this;
    }
    LineProgram& ConstAddPc() {
        Op(8);
        return *this;
    }
    LineProgram& FixedAdvancePc(std::uint16_t delta) {
        Op(9);
        Append(Code, delta, 2);
        return *this;
    }
    // Advances address and line at once and appends a row.
    LineProgram& Special(unsigned addressDelta, int lineDelta) {
        Op(static_cast<std::uint8_t>((lineDelta - LineBase) + LineRange * addressDelta + OpcodeBase));
        return *this;
    }
    LineProgram& EndSequence() {
        Extended(1, [](Bytes&) {});
        return *this;
    }
    LineProgram& Raw(std::initializer_list<std::uint8_t> bytes) {
        for (auto b : bytes)
            Code.push_back(static_cast<std::byte>(b));
        return *this;
    }

    Bytes Code;

private:
    void Op(std::uint8_t opcode) { Code.push_back(static_cast<std::byte>(opcode)); }
    template <class F>
    void Extended(std::uint8_t sub, F operands) {
        Bytes body{static_cast<std::byte>(sub)};
        operands(body);
        Op(0);
        AppendUleb(Code, body.size());
        Code.insert(Code.end(), body.begin(), body.end());
    }
};

struct FileEntry {
    std::string Name;
    std::uint64_t Dir;
};

// The header fields before the file tables, in the order DWARF stores them.
inline Bytes HeaderStart(std::uint8_t minInstructionLength = 1) {
    Bytes h;
    Append(h, minInstructionLength, 1);
    Append(h, 1, 1);  // maximum operations per instruction
    Append(h, 1, 1);  // default is_stmt
    Append(h, static_cast<std::uint8_t>(LineProgram::LineBase), 1);
    Append(h, LineProgram::LineRange, 1);
    Append(h, LineProgram::OpcodeBase, 1);
    for (std::uint8_t n : {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1})
        Append(h, n, 1);
    return h;
}

// Wraps header and program into a unit with its length fields.
inline Bytes Unit(std::uint16_t version, const Bytes& header, const Bytes& program, bool dwarf64 = false) {
    const int offsetSize = dwarf64 ? 8 : 4;
    Bytes afterLength;
    Append(afterLength, version, 2);
    if (version >= 5) {
        Append(afterLength, 8, 1);  // address size
        Append(afterLength, 0, 1);  // segment selector size
    }
    Append(afterLength, header.size(), offsetSize);
    afterLength.insert(afterLength.end(), header.begin(), header.end());
    afterLength.insert(afterLength.end(), program.begin(), program.end());
    Bytes unit;
    if (dwarf64) Append(unit, 0xffffffffu, 4);
    Append(unit, afterLength.size(), offsetSize);
    unit.insert(unit.end(), afterLength.begin(), afterLength.end());
    return unit;
}

inline Bytes UnitV4(const std::vector<std::string>& dirs, const std::vector<FileEntry>& files,
                    const LineProgram& program) {
    Bytes h = HeaderStart();
    for (const auto& d : dirs)
        AppendString(h, d);
    Append(h, 0, 1);
    for (const auto& f : files) {
        AppendString(h, f.Name);
        AppendUleb(h, f.Dir);
        AppendUleb(h, 0);
        AppendUleb(h, 0);
    }
    Append(h, 0, 1);
    return Unit(4, h, program.Code);
}

inline constexpr std::uint64_t FormString = 0x08;
inline constexpr std::uint64_t FormStrp = 0x0e;      // offset into .debug_str
inline constexpr std::uint64_t FormLineStrp = 0x1f;  // offset into .debug_line_str

// A version 5 unit whose paths have the form `pathForm`; for the offset forms the
// names are appended to `strings`, which stands for the section the form refers to.
// Each file entry also carries an MD5 field, as GCC writes it.
inline Bytes UnitV5(Bytes& strings, const std::vector<std::string>& dirs, const std::vector<FileEntry>& files,
                    const LineProgram& program, bool dwarf64 = false, std::uint64_t pathForm = FormLineStrp) {
    const int offsetSize = dwarf64 ? 8 : 4;
    const auto path = [&](Bytes& h, const std::string& s) {
        if (pathForm == FormString) {
            AppendString(h, s);
            return;
        }
        Append(h, strings.size(), offsetSize);
        AppendString(strings, s);
    };
    Bytes h = HeaderStart();
    Append(h, 1, 1);  // directory entry format: the path
    AppendUleb(h, 1);
    AppendUleb(h, pathForm);
    AppendUleb(h, dirs.size());
    for (const auto& d : dirs)
        path(h, d);
    Append(h, 3, 1);  // file entry format: path, directory index, MD5
    AppendUleb(h, 1);
    AppendUleb(h, pathForm);
    AppendUleb(h, 2);
    AppendUleb(h, 0x0f);
    AppendUleb(h, 5);
    AppendUleb(h, 0x1e);
    AppendUleb(h, files.size());
    for (const auto& f : files) {
        path(h, f.Name);
        AppendUleb(h, f.Dir);
        h.insert(h.end(), 16, std::byte{0xab});
    }
    return Unit(5, h, program.Code, dwarf64);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace cl::test
