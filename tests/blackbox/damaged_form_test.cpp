// Copies of the shipped executable whose stored description "TFORM1" is
// damaged in place through the system's resource-update calls, not rebuilt.
// Each copy must fail its start-up with the error box, naming what is wrong
// and where, show no window of its own, and end as a failed start-up after
// either answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

#include "desktop.h"
#include "expected_status.h"
#include "startup_failure.h"

namespace blackbox {
namespace {

using Stream = std::string;  // the description's bytes

// Returns a copy of the resource's bytes, or an empty stream when the executable has no TFORM1;
// `language` is written only when the resource is found. Throws if the file cannot be opened.
Stream ReadDescription(const std::wstring& exe, WORD* language = nullptr) {
    // Mapped as data, so none of the program's code runs and its imports are not loaded.
    HMODULE module =
        LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) throw std::runtime_error("cannot open the executable as data");
    Stream bytes;
    if (HRSRC found = FindResourceW(module, L"TFORM1", MAKEINTRESOURCEW(10))) {
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
        // Copied out here, because `data` points into the mapping that FreeLibrary ends.
        bytes.assign(data, SizeofResource(module, found));
        if (language)
            EnumResourceLanguagesW(
                module, MAKEINTRESOURCEW(10), L"TFORM1",
                [](HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR out) -> BOOL {
                    *reinterpret_cast<WORD*>(out) = lang;
                    // Stops the enumeration at the first language.
                    return FALSE;
                },
                reinterpret_cast<LONG_PTR>(language));
    }
    FreeLibrary(module);
    return bytes;
}

// A copy of the program named like the original, so its error box has the
// same title, in a directory of its own that goes with it.
class DamagedCopy {
public:
    // `name` becomes part of the directory's name and is widened character by character, so it
    // must be plain ASCII.
    DamagedCopy(const std::wstring& original, const std::string& name, const Stream& description) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        dir_ = std::wstring(temp) + L"radiogroup-damaged-" + std::wstring(name.begin(), name.end());
        // The result is not checked: a directory left by an earlier run serves as well, and the
        // copy below overwrites an old executable.
        CreateDirectoryW(dir_.c_str(), nullptr);
        path_ = dir_ + L"\\radiogroup.exe";
        if (!CopyFileW(original.c_str(), path_.c_str(), FALSE)) throw std::runtime_error("cannot copy");
        WORD language = 0;
        // An update replaces a resource only if type, name and language all match; under another
        // language the damaged stream would be added beside the good one.
        ReadDescription(original, &language);
        HANDLE update = BeginUpdateResourceW(path_.c_str(), FALSE);
        if (!update) throw std::runtime_error("BeginUpdateResource failed");
        const bool changed =
            UpdateResourceW(update, MAKEINTRESOURCEW(10), L"TFORM1", language,
                            const_cast<char*>(description.data()), static_cast<DWORD>(description.size()));
        // Called even when the update failed, since it also closes the handle; its second argument
        // then discards the changes.
        if (!EndUpdateResourceW(update, !changed) || !changed)
            throw std::runtime_error("UpdateResource failed");
    }
    // The file goes first, as RemoveDirectoryW removes only an empty directory.
    ~DamagedCopy() {
        DeleteFileW(path_.c_str());
        RemoveDirectoryW(dir_.c_str());
    }
    DamagedCopy(const DamagedCopy&) = delete;
    DamagedCopy& operator=(const DamagedCopy&) = delete;

    const std::wstring& Path() const { return path_; }

private:
    std::wstring dir_, path_;
};

// Where `marker` starts in the stream; the damage cases rely on it.
std::size_t Find(const Stream& stream, const Stream& marker) {
    const auto at = stream.find(marker);
    if (at == Stream::npos) throw std::runtime_error("the stream lacks " + marker);
    return at;
}

// A length byte, then the characters: "Left" gives five bytes, 4 and the four letters. The text
// must not exceed 255 characters.
Stream ShortString(const std::string& text) { return char(text.size()) + text; }

// The closing parenthesis ends the number, so that an expected offset 12 does not match a reported
// 123.
std::string At(std::size_t offset) { return "at byte offset " + std::to_string(offset) + ")"; }

// One damaged copy: what it does to the real stream, and the parts of the
// message that say what is wrong and where.
struct Damage {
    // Also part of the test's name, where GoogleTest takes only letters, digits and underscores.
    std::string Name;
    std::function<Stream(Stream&)> Apply;  // damages the stream, returns the message's "where"
    std::string What;
};

// Splices `replacement` over `count` bytes at `at`.
void Splice(Stream& s, std::size_t at, std::size_t count, const Stream& replacement) {
    // A replacement of another length shifts all that follows, so offsets found earlier hold only
    // up to `at`.
    s.replace(at, count, replacement);
}

// The class name followed by the object's name, 8 + 8 bytes, which tells this button from the
// other one.
const Stream Button1 = "\x07TButton" + ShortString("Button1");
const Stream Button1Left = Button1 + ShortString("Left");
const Stream Button1Caption = ShortString("Caption") + "\x06" + ShortString("Enabled=false");
const Stream Button2Caption = ShortString("Caption") + "\x06" + ShortString("Enabled=true");
const Stream FormCaption = ShortString("Caption") + "\x06" + ShortString("Form1");
// The last '\0' is added as a char, because a zero inside a literal would end the string there.
const Stream Items =
    ShortString("Items.Strings") + "\x01\x06" + ShortString("Blue") + "\x06" + ShortString("Red") + '\0';

const Damage Damages[] = {
    {"CutInTheSignature",
     [](Stream& s) {
         s.resize(2);
         return At(0);
     },
     "truncated stream"},
    {"CutAfterTheSignature",
     [](Stream& s) {
         s.resize(4);
         return At(4);
     },
     "truncated stream"},
    {"CutInAClassName",
     [](Stream& s) {
         const auto at = Find(s, Button1);
         // Keeps the length byte 7 but only "TBu" of the name. The object's own name comes later
         // in the stream, so the message can name only Form1.
         s.resize(at + 4);
         return "in Form1, " + At(at);
     },
     "runs past the end of the stream"},
    {"CutInAList",
     [](Stream& s) {
         // Skips the length byte, the 13 characters of "Items.Strings" and the list's opening
         // byte. The cut keeps the value's tag, its length 4 and the "B" of "Blue"; the error
         // points at the length, one past the tag.
         const auto at = Find(s, Items) + 1 + 13 + 1;  // the list's first value
         s.resize(at + 3);
         return "in Form1.Radiogroup1, property Items.Strings, " + At(at + 1);
     },
     "runs past the end of the stream"},
    {"CutBeforeTheLastByte",
     [](Stream& s) {
         // The new size is the offset of the missing byte: 100 bytes cut to 99 fail at offset 99.
         s.pop_back();
         return At(s.size());
     },
     "truncated stream"},
    {"WrongSignature",
     [](Stream& s) {
         s[3] = '1';
         return At(0);
     },
     "bad signature, expected TPF0"},
    {"UnknownValueTag",
     [](Stream& s) {
         const auto at = Find(s, Button1Left) + Button1Left.size();
         // The byte right after the property's name is the value's tag; 0x7f is the 127 in the
         // message.
         s[at] = '\x7f';
         return "in Form1.Button1, property Left, " + At(at);
     },
     "unknown value tag 127"},
    {"LengthPastTheEnd",
     [](Stream& s) {
         // Skips the name's length byte, "Caption" and the value's tag, to reach the string's
         // length byte. The case needs fewer than 255 bytes after it in the stream.
         const auto at = Find(s, Button2Caption) + 1 + 7 + 1;
         s[at] = '\xff';
         return "in Form1.Button2, property Caption, " + At(at);
     },
     "length 255 of a string value runs past the end of the stream"},
    {"UnknownClass",
     [](Stream& s) {
         const auto at = Find(s, Button1);
         Splice(s, at, 8, "\x07TBotton");
         return "in Form1.Button1, " + At(at);
     },
     "class TBotton is not registered"},
    {"UnknownProperty",
     [](Stream& s) {
         const auto at = Find(s, ShortString("AutoFill"));
         Splice(s, at, 9, ShortString("AutoFall"));
         return "in Form1.Radiogroup1, property AutoFall, " + At(at);
     },
     "class TRadioGroup has no property AutoFall"},
    {"ValueOfTheWrongType",
     [](Stream& s) {
         const auto at = Find(s, Button1Caption);
         // Here the expected offset is that of the property's name, not of its value.
         Splice(s, at, Button1Caption.size(), ShortString("Caption") + "\x02\x05");
         return "in Form1.Button1, property Caption, " + At(at);
     },
     "the property needs a string, not an integer"},
    {"UnknownHandler",
     [](Stream& s) {
         // Located before the damage, as this marker is no longer there afterwards. Index 6 of
         // "Button1Click" is the digit, so the length byte stays right.
         const auto at = Find(s, ShortString("OnClick") + "\x07" + ShortString("Button1Click"));
         s[Find(s, "Button1Click") + 6] = '9';
         return "in Form1.Button1, property OnClick, " + At(at);
     },
     "class TForm1 has no published method \"Button9Click\""},
    {"ListsNested10000Deep",
     [](Stream& s) {
         const auto at = Find(s, Items);
         // As many closing bytes as opening ones, so the depth is all that is wrong. The expected
         // text gives neither the limit nor an offset, so the limit can change without breaking
         // the case.
         Splice(s, at, Items.size(),
                ShortString("Items.Strings") + Stream(10000, '\x01') + Stream(10000, '\0'));
         return "in Form1.Radiogroup1, property Items.Strings, ";
     },
     "nesting deeper than"},
    {"ObjectsNested10000Deep",
     [](Stream& s) {
         Stream nested;
         for (int level = 0; level < 10000; ++level)
             nested += "\x07TButton" + ShortString("") + '\0';  // class, no name, no properties
         // Ten bytes open each level and one closes it, 110000 bytes in all, inserted where a
         // child of the form starts.
         nested += Stream(10000, '\0');                         // each one's end of children
         s.insert(Find(s, Button1), nested);
         return "in Form1.<TButton>.<TButton>";
     },
     "nesting deeper than"},
    {"LengthOf2GB",
     [](Stream& s) {
         const auto at = Find(s, FormCaption) + 1 + 7;
         // Replaces the tag, the length byte and the five letters. The new length is four bytes,
         // lowest first: 0x80000000, one more than a signed 32-bit integer holds. The explicit
         // count 5 keeps the zeros in the literal.
         Splice(s, at, 1 + 1 + 5, Stream("\x0c\x00\x00\x00\x80", 5) + "Form1");
         return "in Form1, property Caption, " + At(at + 1);
     },
     "length 2147483648 of a long string value runs past the end of the stream"},
};

struct Answer {
    const char* Name;
    int Button;
};
constexpr Answer Answers[] = {{"OK", IDOK}, {"Cancel", IDCANCEL}};

// Each damage is combined with each answer, so every case starts the program twice.
class DamagedForm : public ::testing::TestWithParam<std::tuple<Damage, Answer>> {};

TEST_P(DamagedForm, FailsStartUpWithTheErrorBoxNamingWhatAndWhere) {
    const auto& [damage, answer] = GetParam();
    const std::wstring original = ProgramPath("RADIOGROUP_EXE");
    Stream stream = ReadDescription(original);
    ASSERT_FALSE(stream.empty()) << "the shipped program has no TFORM1";
    // Changes `stream` in place, so it must come before the copy is made from it.
    const std::string where = damage.Apply(stream);
    // Both names go into the directory's name, so no two cases share one. The copy must outlive
    // the process started from it.
    const DamagedCopy copy(original, damage.Name + answer.Name, stream);
    // Reads the resource back, so that a failed update is not taken for a fault in the program's
    // reader.
    ASSERT_EQ(ReadDescription(copy.Path()), stream) << "the copy does not hold the damaged stream";

    const StartupFailure seen = AnswerStartupFailure(copy.Path(), answer.Button);
    ASSERT_TRUE(seen.BoxShown) << "no error box appeared";
    const std::string text(seen.Text.begin(), seen.Text.end());
    std::cout << "[ message  ] " << damage.Name << ": " << text.substr(0, text.find('\n')) << "\n";
    EXPECT_EQ(seen.Title, L"radiogroup");
    EXPECT_THAT(text, ::testing::HasSubstr(damage.What));
    EXPECT_THAT(text, ::testing::HasSubstr(where));
    EXPECT_THAT(text, ::testing::EndsWith("\n\nPress OK to ignore and risk data corruption.\n"
                                          "Press Cancel to kill the program."));
    EXPECT_THAT(seen.OtherWindows, ::testing::IsEmpty());
    // Fatal, because the status is dereferenced below.
    ASSERT_TRUE(seen.Status.has_value()) << "the program still runs after " << answer.Name;
    std::cout << "[ status   ] " << answer.Name << ": " << *seen.Status << "\n";
    EXPECT_EQ(*seen.Status, DWORD{expected_status::FailedStartUp});
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedForm,
                         ::testing::Combine(::testing::ValuesIn(Damages), ::testing::ValuesIn(Answers)),
                         [](const auto& info) {
                             // Gives names such as WrongSignature_Cancel, which must be unique
                             // within the suite.
                             return std::get<0>(info.param).Name + "_" + std::get<1>(info.param).Name;
                         });

}  // namespace
}  // namespace blackbox
