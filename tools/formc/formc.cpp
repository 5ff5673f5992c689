// formc compile IN.form OUT.bin [--rc OUT.rc] [--cpp OUT.cpp]
//     Compiles a text description to the binary form stream. --rc writes a
//     resource script that attaches it as RCDATA named after the root
//     object's class in upper case; --cpp writes a C++ source that embeds it
//     under that name, for executables without resources of their own. Any
//     well-formed description compiles, whatever its classes: checking it
//     against classes is the job of each program's form checker.
// formc checker-main OUT.cpp [IN.form...]
//     Writes the main source of a program's form checker: it registers the
//     root class of each description, declared in the header of the same
//     name beside it (unit1.form, unit1.h), and runs cl::RunFormChecker.
// formc preview-main OUT.cpp [IN.form...]
//     The same for a program's preview command: runs cl::RunFormPreview on
//     the program's widget set, the module cl::Interfaces (ws/interfaces.h).
// formc embed data|icon NAME IN OUT.cpp
//     Writes a C++ source that embeds the file IN as the resource NAME.
// formc decompile IN.bin
//     Prints a binary form stream as text.
// formc format [--check] FILE...
//     Rewrites each text description in the canonical layout, keeping its
//     comments and what it compiles to. With --check, changes nothing and
//     names each file whose layout differs, with its first such line; the
//     exit status is then 1.
//
// Errors go to stderr, as "file:line:col: error: message" for text and with
// the byte offset for a binary stream; the exit status is then 1, and 2 for a
// wrong command line.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/exceptions.h"
#include "embedded_source.h"
#include "streaming/binary_format.h"
#include "streaming/text_format.h"
#include "streaming/text_formatter.h"

namespace {

namespace fs = std::filesystem;

struct ToolError {
    std::string Message;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError{path + ": cannot open for reading"};
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ToolError{path + ": cannot read"};
    return data;
}

void WriteFile(const std::string& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw ToolError{path + ": cannot open for writing"};
    out.write(data.data(), std::streamsize(data.size()));
    out.close();
    if (!out) throw ToolError{path + ": cannot write"};
}

// A string of a resource script: a quote is doubled and, as windres reads
// escapes in strings, a backslash is escaped.
std::string RcString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += "\"\"";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out + "\"";
}

std::span<const std::byte> BytesOf(std::string_view data) { return std::as_bytes(std::span(data)); }

int Compile(const std::string& input, const std::string& output, const std::string& rc,
            const std::string& cpp) {
    std::string text = ReadFile(input);
    cl::FormObject form = cl::ParseFormText(text, input);
    std::vector<std::byte> stream;
    try {
        stream = cl::WriteFormStream(form);
    } catch (const cl::EStreamError& error) {
        throw ToolError{input + ": " + error.Message()};
    }
    // The stream must read back as the same tree, or the format is broken.
    if (!(cl::ReadFormStream(stream) == form))
        throw ToolError{input + ": the stream does not read back the same"};
    WriteFile(output, std::string_view(reinterpret_cast<const char*>(stream.data()), stream.size()));
    // The parser takes only identifiers as class names, so this names a resource.
    const std::string resource = cl::FormResourceName(form.ClassName);
    if (!rc.empty()) {
        std::string path = fs::absolute(fs::path(output)).lexically_normal().generic_string();
        WriteFile(rc, "LANGUAGE 0, 0\n" + resource + " RCDATA " + RcString(path) + "\n");
    }
    if (!cpp.empty())
        WriteFile(cpp, EmbeddedResourceSource("Data", resource, stream, fs::path(input).filename().string()));
    return 0;
}

// What a program's own tool runs: `function` of `header`, given the modules
// `modules` (of `moduleHeader`) before the program's classes.
struct ToolEntry {
    std::string_view What, Header, Function;
    // The module to pass in, for a tool that needs the program's widget set.
    std::string_view ModuleHeader = {}, Modules = {};
};

// The main of a program's own tool: it includes the entry's headers and calls
// its function with the root class of each description, declared in the
// header of the same name beside it.
int ProgramToolMain(const std::string& output, const std::vector<std::string>& forms,
                    const ToolEntry& entry) {
    std::string includes = "#include \"" + std::string(entry.Header) + "\"\n";
    if (!entry.ModuleHeader.empty()) includes += "#include \"" + std::string(entry.ModuleHeader) + "\"\n";
    std::string classes;
    for (const std::string& input : forms) {
        const cl::FormObject form = cl::ParseFormText(ReadFile(input), input);
        const fs::path unitHeader = fs::absolute(fs::path(input)).lexically_normal().replace_extension(".h");
        if (!fs::exists(unitHeader))
            throw ToolError{input + ": its class " + form.ClassName + " is declared in " +
                            unitHeader.generic_string() + ", which does not exist"};
        includes += "#include " + QuotedCString(unitHeader.generic_string()) + "\n";
        classes += (classes.empty() ? "" : ", ") + ("&" + form.ClassName + "::StaticClass()");
    }
    const std::string modules = entry.Modules.empty() ? "" : std::string(entry.Modules) + ", ";
    WriteFile(output, "// Generated by formc: the " + std::string(entry.What) +
                          " of a program's descriptions.\n" + includes +
                          "\nint main(int argc, char** argv) {\n    return " + std::string(entry.Function) +
                          "(argc, argv, " + modules + "{" + classes + "});\n}\n");
    return 0;
}

int Embed(const std::string& kind, const std::string& name, const std::string& input,
          const std::string& output) {
    if (!IsResourceName(name))
        throw ToolError{"formc: resource name '" + name + "' is not letters, digits and underscores"};
    const std::string data = ReadFile(input);
    WriteFile(output, EmbeddedResourceSource(kind == "icon" ? "Icon" : "Data", name, BytesOf(data),
                                             fs::path(input).filename().string()));
    return 0;
}

int Decompile(const std::string& input) {
    std::string data = ReadFile(input);
    cl::FormObject form;
    try {
        form = cl::ReadFormStream(BytesOf(data));
    } catch (const cl::EStreamError& error) {
        throw ToolError{input + ": " + error.Message()};
    }
    std::cout << cl::PrintFormText(form);
    std::cout.flush();
    return std::cout ? 0 : 1;
}

// The line, from 1, on which two texts first differ.
std::size_t FirstDifferingLine(std::string_view a, std::string_view b) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
        if (a[i] == '\n') ++line;
    return line;
}

// Every file is looked at, so that one run names all that need it.
int Format(bool check, const std::vector<std::string>& files) {
    int status = 0;
    for (const std::string& path : files) {
        try {
            const std::string text = ReadFile(path);
            const std::string formatted = cl::FormatFormText(text, path);
            if (formatted == text) continue;
            if (check) {
                std::cerr << path << ":" << FirstDifferingLine(text, formatted)
                          << ": error: not in the canonical layout; formc format " << path
                          << " rewrites it\n";
                status = 1;
            } else {
                WriteFile(path, formatted);
            }
        } catch (const ToolError& error) {
            std::cerr << error.Message << "\n";
            status = 1;
        } catch (const cl::Exception& error) {
            std::cerr << error.Message() << "\n";
            status = 1;
        }
    }
    return status;
}

int Usage() {
    std::cerr << "usage: formc compile IN.form OUT.bin [--rc OUT.rc] [--cpp OUT.cpp]\n"
                 "       formc checker-main OUT.cpp [IN.form...]\n"
                 "       formc preview-main OUT.cpp [IN.form...]\n"
                 "       formc embed data|icon NAME IN OUT.cpp\n"
                 "       formc decompile IN.bin\n"
                 "       formc format [--check] FILE...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 3 && args[0] == "compile") {
            std::string rc, cpp;
            for (std::size_t i = 3; i < args.size(); i += 2) {
                if (i + 1 == args.size()) return Usage();
                if (args[i] == "--rc")
                    rc = args[i + 1];
                else if (args[i] == "--cpp")
                    cpp = args[i + 1];
                else
                    return Usage();
            }
            return Compile(args[1], args[2], rc, cpp);
        }
        if (args.size() >= 2 && args[0] == "checker-main")
            return ProgramToolMain(
                args[1], std::vector<std::string>(args.begin() + 2, args.end()),
                {.What = "form checker", .Header = "check/form_checker.h", .Function = "cl::RunFormChecker"});
        if (args.size() >= 2 && args[0] == "preview-main")
            return ProgramToolMain(args[1], std::vector<std::string>(args.begin() + 2, args.end()),
                                   {.What = "preview command",
                                    .Header = "preview/preview_command.h",
                                    .Function = "cl::RunFormPreview",
                                    .ModuleHeader = "ws/interfaces.h",
                                    .Modules = "cl::Interfaces"});
        if (args.size() == 5 && args[0] == "embed" && (args[1] == "data" || args[1] == "icon"))
            return Embed(args[1], args[2], args[3], args[4]);
        if (args.size() == 2 && args[0] == "decompile") return Decompile(args[1]);
        if (!args.empty() && args[0] == "format") {
            const bool check = args.size() > 1 && args[1] == "--check";
            std::vector<std::string> files(args.begin() + (check ? 2 : 1), args.end());
            for (const std::string& file : files)
                if (file.starts_with("-")) return Usage();
            return files.empty() ? Usage() : Format(check, files);
        }
        return Usage();
    } catch (const ToolError& error) {
        std::cerr << error.Message << "\n";
    } catch (const cl::Exception& error) {
        std::cerr << error.Message() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "formc: " << error.what() << "\n";
    }
    return 1;
}
