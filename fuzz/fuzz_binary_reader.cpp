// Any bytes either read as a tree or raise EStreamError. A tree that reads
// writes back to a stream that reads as the same tree, and, when its text
// form exists, parses back from that text too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/exceptions.h"
#include "streaming/binary_format.h"
#include "streaming/text_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cl::FormObject form;
    try {
        form = cl::ReadFormStream(std::as_bytes(std::span(data, size)));
    } catch (const cl::EStreamError&) {
        return 0;
    }
    if (!(cl::ReadFormStream(cl::WriteFormStream(form)) == form)) std::abort();
    std::string text;
    try {
        text = cl::PrintFormText(form);
    } catch (const cl::EStreamError&) {
        return 0;  // an identifier value named True or False has no text form
    }
    if (!(cl::ParseFormText(text) == form)) std::abort();
    return 0;
}
