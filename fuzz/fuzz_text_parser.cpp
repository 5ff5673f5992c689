// Any text either parses or raises EFormSyntaxError; what parses prints
// back to text that parses as the same tree, and formats to text that
// parses as the same tree and formats to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "streaming/binary_format.h"
#include "streaming/text_format.h"
#include "streaming/text_formatter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cl::FormObject form;
    try {
        form = cl::ParseFormText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const cl::EFormSyntaxError&) {
        return 0;
    }
    std::string text = cl::PrintFormText(form);
    if (!(cl::ParseFormText(text) == form)) std::abort();
    // The formatter raises nothing for text that parses.
    std::string formatted = cl::FormatFormText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!(cl::ParseFormText(formatted) == form) || cl::FormatFormText(formatted) != formatted) std::abort();
    try {
        if (!(cl::ReadFormStream(cl::WriteFormStream(form)) == form)) std::abort();
    } catch (const cl::EStreamError&) {
        // A name longer than a short string holds; the text has no such limit.
    }
    return 0;
}
