/*
 * Turns DWARF line sections, versions 2 to 5, into a sorted table of address ranges, each with a
 * file and a line. LineTable::Read cuts the section into units and gives each a fresh UnitReader,
 * which reads the header's directories and files and then runs the line program. Every row the
 * program emits closes the range opened by the row before it. When all units are done the ranges
 * are sorted by start address, which the binary searches of the lookups depend on. Damage inside a
 * unit costs only the rest of that unit, while a bad unit length ends the walk.
 */
#include "debug_info/dwarf_line.h"

#include <algorithm>
#include <string_view>

#include "debug_info/dwarf_reader.h"

namespace cl::dwarf {

namespace {

// Standard opcodes.
enum : std::uint8_t {
    // The names after this one take their values by counting, up to 12 for SetIsa, so their order
    // is part of the format.
    Copy = 1,
    AdvancePc,
    AdvanceLine,
    SetFile,
    SetColumn,
    NegateStmt,
    SetBasicBlock,
    ConstAddPc,
    FixedAdvancePc,
    SetPrologueEnd,
    SetEpilogueBegin,
    SetIsa
};
// Extended opcodes.
enum : std::uint8_t { EndSequence = 1, SetAddress = 2 };
// Content types of version 5 entry formats.
enum : std::uint64_t { Path = 1, DirectoryIndex = 2 };
// Attribute forms that can appear in version 5 entry formats.
enum : std::uint64_t {
    FormBlock2 = 0x03,
    FormBlock4 = 0x04,
    FormData2 = 0x05,
    FormData4 = 0x06,
    FormData8 = 0x07,
    FormString = 0x08,
    FormBlock = 0x09,
    FormBlock1 = 0x0a,
    FormData1 = 0x0b,
    FormSdata = 0x0d,
    FormStrp = 0x0e,
    FormUdata = 0x0f,
    FormData16 = 0x1e,
    FormLineStrp = 0x1f
};

// Holds the place of a file number that names nothing, so the numbers after it stay right. EmitRow
// drops ranges that refer to it.
constexpr std::uint32_t NoFile = UINT32_MAX;

// Accepts paths of both Unix and Windows whatever the host, since the program may have been built
// elsewhere. A colon in second place marks a drive, as in "C:\src\a.c".
bool IsAbsolute(std::string_view path) {
    return path.starts_with('/') || path.starts_with('\\') || (path.size() > 1 && path[1] == ':');
}

// Joins "src" and "a.c" to "src/a.c". An absolute name ignores the directory, and with an empty
// directory the name stays as it is.
std::string JoinPath(std::string_view dir, std::string_view name) {
    if (dir.empty() || IsAbsolute(name)) return std::string(name);
    std::string path(dir);
    if (!path.ends_with('/') && !path.ends_with('\\')) path += '/';
    path += name;
    return path;
}

struct EntryFormat {
    std::uint64_t ContentType;
    std::uint64_t Form;
};

}  // namespace

// Reads one unit's header and runs its line program into the table.
class UnitReader {
public:
    UnitReader(LineTable& table, const LineSections& sections) : table_(table), sections_(sections) {}

    // Returns false when the unit was damaged; rows read before the damage are kept.
    bool Read(ByteReader unit, unsigned offsetSize);

private:
    bool ReadHeaderV4(ByteReader& header);
    bool ReadHeaderV5(ByteReader& header, unsigned offsetSize);
    bool ReadEntries(ByteReader& header, unsigned offsetSize, bool files);
    std::string_view ReadForm(ByteReader& reader, std::uint64_t form, unsigned offsetSize,
                              std::uint64_t* number);
    bool RunProgram(ByteReader program);

    void AddFile(std::string_view name, std::uint64_t dirIndex);
    void EmitRow(bool endSequence);

    LineTable& table_;
    const LineSections& sections_;
    std::uint16_t version_ = 0;
    std::uint8_t addressSize_ = 8;
    std::uint8_t minInstructionLength_ = 1;
    std::uint8_t maxOpsPerInstruction_ = 1;
    std::int8_t lineBase_ = 0;
    std::uint8_t lineRange_ = 1;
    std::uint8_t opcodeBase_ = 1;
    // Operand counts of the standard opcodes; opcode n is at n - 1, as opcode 0 introduces the
    // extended ones.
    std::vector<std::uint8_t> opcodeLengths_;
    std::vector<std::string> dirs_;
    std::vector<std::uint32_t> files_;  // the unit's file numbers, as indexes into the table's files

    // State machine registers.
    std::uint64_t address_ = 0;
    // The operation within an instruction that holds several; stays 0 where maxOpsPerInstruction_
    // is 1.
    std::uint64_t opIndex_ = 0;
    std::uint64_t file_ = 1;
    std::uint64_t line_ = 1;  // wraps instead of overflowing on damaged input
    // The previous row of the current sequence, which the next row closes.
    bool havePrevious_ = false;
    std::uint64_t previousAddress_ = 0;
    std::uint64_t previousFile_ = 0;
    std::uint64_t previousLine_ = 0;
};

// `unit` starts just after the unit's length field. The fields must be read in this order, as each
// one's position depends on those before it.
bool UnitReader::Read(ByteReader unit, unsigned offsetSize) {
    version_ = unit.U16();
    if (!unit.Ok() || version_ < 2 || version_ > 5) return false;
    if (version_ >= 5) {
        addressSize_ = unit.U8();
        unit.U8();  // segment selector size
    }
    const auto headerLength = unit.Unsigned(offsetSize);
    // Cutting the header off by its stated length leaves `unit` at the first opcode, even if the
    // header ends with data that is not read here.
    auto header = unit.Split(headerLength);
    if (!unit.Ok()) return false;

    minInstructionLength_ = header.U8();
    maxOpsPerInstruction_ = version_ >= 4 ? header.U8() : 1;
    // Used as a divisor when the address advances, so 0 is taken as 1.
    if (maxOpsPerInstruction_ == 0) maxOpsPerInstruction_ = 1;
    header.U8();  // default_is_stmt: every row counts for a lookup
    // A signed byte: 0xfb means -5, which lets special opcodes step backwards.
    lineBase_ = static_cast<std::int8_t>(header.U8());
    lineRange_ = header.U8();
    opcodeBase_ = header.U8();
    // A zero range would be divided by, and a zero base would wrap the size computed below to a
    // huge number.
    if (!header.Ok() || lineRange_ == 0 || opcodeBase_ == 0) return false;
    opcodeLengths_.resize(opcodeBase_ - 1u);
    for (auto& length : opcodeLengths_)
        length = header.U8();
    if (!header.Ok()) return false;
    const bool headerOk = version_ >= 5 ? ReadHeaderV5(header, offsetSize) : ReadHeaderV4(header);
    if (!headerOk) return false;
    return RunProgram(unit);
}

// Two lists, each ended by an empty string: directories, then files with three numbers after each
// name.
bool UnitReader::ReadHeaderV4(ByteReader& header) {
    // Being empty, it leaves the names of files in directory 0 without a prefix.
    dirs_.emplace_back();  // directory 0: the unit's compilation directory, which is not recorded here
    while (true) {
        const auto dir = header.CString();
        if (!header.Ok()) return false;
        if (dir.empty()) break;
        dirs_.emplace_back(dir);
    }
    files_.push_back(NoFile);  // file numbers start at 1 before version 5
    while (true) {
        const auto name = header.CString();
        if (!header.Ok()) return false;
        if (name.empty()) return true;
        const auto dir = header.Uleb();
        header.Uleb();  // modification time
        header.Uleb();  // length
        if (!header.Ok()) return false;
        AddFile(name, dir);
    }
}

// Directories come first in the header and must be stored first, because AddFile joins each file
// to its directory at once.
bool UnitReader::ReadHeaderV5(ByteReader& header, unsigned offsetSize) {
    return ReadEntries(header, offsetSize, false) && ReadEntries(header, offsetSize, true);
}

// The table describes itself: pairs of content type and form come first, then entries with one
// value per pair. Numbering starts at 0 for directories and files alike, so no placeholder is put
// in front as in ReadHeaderV4.
bool UnitReader::ReadEntries(ByteReader& header, unsigned offsetSize, bool files) {
    const auto formatCount = header.U8();
    std::vector<EntryFormat> formats(formatCount);
    for (auto& format : formats) {
        format.ContentType = header.Uleb();
        format.Form = header.Uleb();
    }
    const auto count = header.Uleb();
    // Each entry takes at least a byte unless it has no fields, and then it names nothing.
    if (!header.Ok() || count > header.Remaining()) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string_view path;
        std::uint64_t dirIndex = 0;
        for (const auto& format : formats) {
            std::uint64_t number = 0;
            // Read even when the content type is of no use here, such as a checksum, to bring the
            // reader to the next field.
            const auto text = ReadForm(header, format.Form, offsetSize, &number);
            if (format.ContentType == Path)
                path = text;
            else if (format.ContentType == DirectoryIndex)
                dirIndex = number;
        }
        if (!header.Ok()) return false;
        if (files)
            AddFile(path, dirIndex);
        else
            dirs_.emplace_back(path);
    }
    return true;
}

// Returns the text of a string form, or puts an integer form's value in `number`. Blocks and
// 16-byte data are passed over and leave `number` untouched. `offsetSize` is the width of an
// offset into a string section.
std::string_view UnitReader::ReadForm(ByteReader& reader, std::uint64_t form, unsigned offsetSize,
                                      std::uint64_t* number) {
    switch (form) {
        case FormString:
            return reader.CString();
        case FormLineStrp:
            return StringAt(sections_.LineStr, reader.Unsigned(offsetSize));
        case FormStrp:
            return StringAt(sections_.Str, reader.Unsigned(offsetSize));
        case FormUdata:
            *number = reader.Uleb();
            return {};
        case FormSdata:
            *number = static_cast<std::uint64_t>(reader.Sleb());
            return {};
        case FormData1:
            *number = reader.U8();
            return {};
        case FormData2:
            *number = reader.U16();
            return {};
        case FormData4:
            *number = reader.U32();
            return {};
        case FormData8:
            *number = reader.U64();
            return {};
        case FormData16:
            reader.Skip(16);
            return {};
        case FormBlock:
            reader.Skip(reader.Uleb());
            return {};
        case FormBlock1:
            reader.Skip(reader.U8());
            return {};
        case FormBlock2:
            reader.Skip(reader.U16());
            return {};
        case FormBlock4:
            reader.Skip(reader.U32());
            return {};
        default:
            // The size of an unknown form is unknown too, so nothing after it can be located;
            // ReadEntries sees the failure and gives up the unit.
            reader.Fail();
            return {};  // a form that cannot occur here, or one needing other sections
    }
}

// Adds exactly one element to files_ per call, which keeps the unit's file numbers aligned. With
// 40 files already in the table, the next named file gets index 40. Files are not merged, so a
// header used by two units is listed twice.
void UnitReader::AddFile(std::string_view name, std::uint64_t dirIndex) {
    if (name.empty()) {
        files_.push_back(NoFile);
        return;
    }
    // A directory number out of range counts as no directory, and the bare name is kept.
    const std::string_view dir = dirIndex < dirs_.size() ? std::string_view(dirs_[dirIndex]) : "";
    files_.push_back(static_cast<std::uint32_t>(table_.files_.size()));
    table_.files_.push_back(JoinPath(dir, name));
}

void UnitReader::EmitRow(bool endSequence) {
    if (havePrevious_ && address_ > previousAddress_ && previousLine_ > 0 && previousLine_ <= UINT32_MAX &&
        previousFile_ < files_.size() && files_[previousFile_] != NoFile) {
        table_.ranges_.push_back(
            {previousAddress_, address_, files_[previousFile_], static_cast<std::uint32_t>(previousLine_)});
    }
    // The end of a sequence closes a range but opens none, so no range stretches across the gap to
    // the next sequence.
    havePrevious_ = !endSequence;
    previousAddress_ = address_;
    previousFile_ = file_;
    previousLine_ = line_;
    // Each sequence starts again from the initial register values.
    if (endSequence) {
        address_ = 0;
        opIndex_ = 0;
        file_ = 1;
        line_ = 1;
    }
}

bool UnitReader::RunProgram(ByteReader program) {
    // Advances by operations, not bytes. With 4-byte instructions of one operation each, an
    // advance of 3 adds 12 to the address. With several operations per instruction, the remainder
    // stays in opIndex_.
    const auto advance = [this](std::uint64_t operationAdvance) {
        const auto ops = opIndex_ + operationAdvance;
        address_ += minInstructionLength_ * (ops / maxOpsPerInstruction_);
        opIndex_ = ops % maxOpsPerInstruction_;
    };
    while (!program.AtEnd()) {
        const auto opcode = program.U8();
        // Tested before the standard opcodes, since the header sets where the special ones begin:
        // with a base of 10, opcode 10 is special and not SetPrologueEnd.
        if (opcode >= opcodeBase_) {
            // One byte moves both address and line, then emits a row. With base 13, line base -5
            // and range 14, opcode 75 gives 62: 62 / 14 advances 4 operations, and the remainder 6
            // moves the line by -5 + 6 = 1.
            const unsigned adjusted = opcode - opcodeBase_;
            advance(adjusted / lineRange_);
            // A negative step becomes a large unsigned number, and adding it wraps round to the
            // right smaller line.
            line_ += static_cast<std::uint64_t>(lineBase_ + static_cast<int>(adjusted % lineRange_));
            EmitRow(false);
            continue;
        }
        switch (opcode) {
            case 0: {
                // Splitting by the stated length moves `program` past the whole opcode, so unknown
                // ones need no decoding.
                auto extended = program.Split(program.Uleb());
                if (extended.AtEnd()) break;
                const auto sub = extended.U8();
                if (sub == EndSequence) {
                    EmitRow(true);
                } else if (sub == SetAddress) {
                    // The operand fills the rest of the opcode, so its width follows from the
                    // length.
                    address_ = extended.Unsigned(extended.Remaining());
                    opIndex_ = 0;
                    // `extended` is a reader of its own; its failure has to be passed on for the
                    // result of this method to show it.
                    if (!extended.Ok()) program.Fail();
                }
                // Other extended opcodes (define_file, set_discriminator, vendor ones) change no row.
                break;
            }
            case Copy:
                EmitRow(false);
                break;
            case AdvancePc:
                advance(program.Uleb());
                break;
            case AdvanceLine:
                line_ += static_cast<std::uint64_t>(program.Sleb());
                break;
            case SetFile:
                file_ = program.Uleb();
                break;
            case SetColumn:
                // Columns are not kept, but the operand must be consumed or it would be run as an
                // opcode.
                program.Uleb();
                break;
            // These set flags that a lookup does not need, and they have no operands to skip.
            case NegateStmt:
            case SetBasicBlock:
            case SetPrologueEnd:
            case SetEpilogueBegin:
                break;
            case ConstAddPc:
                // Advances the address as special opcode 255 would, without a row or a line
                // change: with base 13 and range 14, 242 / 14 = 17 operations.
                advance((255u - opcodeBase_) / lineRange_);
                break;
            case FixedAdvancePc:
                // The operand is in bytes already and is not scaled by the instruction length.
                address_ += program.U16();
                opIndex_ = 0;
                break;
            case SetIsa:
                program.Uleb();
                break;
            // The opcode is at least 1 and below opcodeBase_ here, so the index below stays within
            // opcodeLengths_.
            default:
                // An opcode this reader does not know: the header says how many operands to skip.
                for (unsigned i = 0; i < opcodeLengths_[opcode - 1u]; ++i)
                    program.Uleb();
                break;
        }
    }
    return program.Ok();
}

LineTable LineTable::Read(const LineSections& sections) {
    LineTable table;
    ByteReader section(sections.Line);
    while (!section.AtEnd()) {
        unsigned offsetSize = 4;
        std::uint64_t length = section.U32();
        // This value announces the 64-bit format: the real length follows in 8 bytes, and offsets
        // in the unit are 8 bytes wide as well.
        if (length == 0xffffffffu) {
            offsetSize = 8;
            length = section.U64();
        } else if (length >= 0xfffffff0u) {
            section.Fail();  // reserved values: the rest cannot be parsed
        }
        auto unit = section.Split(length);
        // Without a good length the start of the next unit is unknown, so the walk ends. Such a
        // unit counts as damaged but not in units_.
        if (!section.Ok()) {
            ++table.damagedUnits_;
            break;
        }
        ++table.units_;
        UnitReader reader(table, sections);
        if (!reader.Read(unit, offsetSize)) ++table.damagedUnits_;
    }
    // Units and sequences may come in any order of address.
    std::sort(table.ranges_.begin(), table.ranges_.end(),
              [](const Range& a, const Range& b) { return a.Begin < b.Begin; });
    return table;
}

// Finds the last range that starts at or before `address` and checks that it reaches that far;
// ends are exclusive. With ranges 0x100 to 0x108 and 0x120 to 0x130, 0x104 is in the first, while
// 0x108 and 0x10a are in none.
std::vector<LineTable::Range>::const_iterator LineTable::RangeAt(std::uint64_t address) const {
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), address,
                               [](std::uint64_t a, const Range& r) { return a < r.Begin; });
    if (it == ranges_.begin()) return ranges_.end();
    --it;
    return address < it->End ? it : ranges_.end();
}

std::optional<SourceLine> LineTable::Find(std::uint64_t address) const {
    const auto it = RangeAt(address);
    if (it == ranges_.end()) return std::nullopt;
    return SourceLine{files_[it->File], it->Line};
}

std::optional<SourceLine> LineTable::FindInFunction(std::uint64_t address, std::uint64_t begin,
                                                    std::uint64_t end) const {
    if (address < begin || address >= end) return std::nullopt;
    const auto first = std::lower_bound(ranges_.begin(), ranges_.end(), begin,
                                        [](const Range& r, std::uint64_t a) { return r.Begin < a; });
    const auto last = std::upper_bound(first, ranges_.end(), address,
                                       [](std::uint64_t a, const Range& r) { return a < r.Begin; });
    if (first == last) return std::nullopt;
    // The function's file is taken from the first range that starts within it.
    const auto& home = files_[first->File];
    for (auto it = last; it != first;) {
        --it;
        // Compares paths and not indexes, because one file can be listed under several. The walk
        // back stops at `first` at the latest, whose path is `home` itself.
        if (files_[it->File] == home) return SourceLine{home, it->Line};
    }
    return std::nullopt;
}

// Resolves every range's file index to its path, in order of address.
std::vector<LineTable::Row> LineTable::Rows() const {
    std::vector<Row> rows;
    rows.reserve(ranges_.size());
    for (const auto& r : ranges_)
        rows.push_back({r.Begin, r.End, files_[r.File], r.Line});
    return rows;
}

}  // namespace cl::dwarf
