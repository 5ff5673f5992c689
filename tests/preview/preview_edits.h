#pragma once

// The edits that the black-box tests of the preview make to a copy of the
// program's description, on both systems, and what each must show.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace preview_edits {

inline std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// A folder of its own for the running test, holding `unit1.form` with
// `text`, removed afterwards.
class TestFolder {
public:
    TestFolder(const std::string& prefix, const std::string& text) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                (prefix + test->name() + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(path_);
        WriteFile(File(), text);
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    std::filesystem::path Path() const { return path_; }
    std::filesystem::path File() const { return path_ / "unit1.form"; }

private:
    std::filesystem::path path_;
};

// `text` with its first `from` replaced; the description must hold it.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::invalid_argument("the description holds no " + from);
    return text.replace(at, from.size(), to);
}

inline constexpr const char* FileName = "unit1.form";
inline constexpr const char* Caption = "Form1";
inline constexpr const char* NewCaption = "Previewed";
inline constexpr const char* ThirdButton = "Third";
inline constexpr const char* RenamedCaption = "Saved by rename";
// Where the syntax error below lies, as messages say it after the file name.
inline constexpr const char* ErrorPlace = ":14:13: error: ";

// The form's caption, the first one in the description, set to `caption`.
inline std::string WithCaption(std::string description, const std::string& caption) {
    const std::string key = "Caption = '";
    const std::size_t start = description.find(key);
    if (start == std::string::npos) throw std::invalid_argument("the description has no caption");
    const std::size_t value = start + key.size();
    return description.replace(value, description.find('\'', value) - value, caption);
}

// A third button under the group, which has no field in the form's class.
inline std::string WithThirdButton(const std::string& description) {
    const std::size_t end = description.rfind("end");
    return description.substr(0, end) +
           "  object Button3: TButton\n    Left = 100\n    Height = 25\n    Top = 140\n    Width = 80\n"
           "    Caption = 'Third'\n  end\nend\n";
}

// The form's own property `name`, a number, set to `value`.
inline std::string WithFormNumber(std::string description, const std::string& name, int value) {
    const std::string key = "\n  " + name + " = ";
    const std::size_t start = description.find(key);
    if (start == std::string::npos) throw std::invalid_argument("the form has no " + name);
    const std::size_t at = start + key.size();
    return description.replace(at, description.find('\n', at) - at, std::to_string(value));
}

// The form's size, its client area's, set to `width` x `height`.
inline std::string WithClientSize(std::string description, int width, int height) {
    for (const char* name : {"Width", "ClientWidth"})
        description = WithFormNumber(description, name, width);
    for (const char* name : {"Height", "ClientHeight"})
        description = WithFormNumber(description, name, height);
    return description;
}

// The radio group bound to a handler of its own, which no class declares.
inline constexpr const char* GroupHandler = "GroupClick";
inline std::string WithGroupHandler(const std::string& description) {
    return Replaced(description, "    TabOrder = 1\n", "    TabOrder = 1\n    OnClick = GroupClick\n");
}

// The form before its code: a plain TForm, whose class declares none of the
// handlers, and the group bound to one that no class declares.
inline std::string AsPlainForm(const std::string& description) {
    return WithGroupHandler(Replaced(description, "object Form1: TForm1", "object Form1: TForm"));
}

// A value missing after Button1's "Width =", at ErrorPlace.
inline std::string WithSyntaxError(const std::string& description) {
    return Replaced(description, "Width = 115", "Width = = 115");
}

}  // namespace preview_edits
