/*
 * Shortens a mangled function symbol in two stages: ReadableName demangles it and cuts clone
 * suffixes, qualifiers and parameters off the end, then rewrites long library type names in what
 * is left. The cuts look only at the end of the string, so each must run before the one whose text
 * it hides.
 */
#include "readable_name.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace cl::linesyms {

namespace {

std::string Demangled(const std::string& symbol) {
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it. On failure the
    // symbol itself is returned.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : symbol;
}

bool DropSuffix(std::string& name, std::string_view suffix) {
    if (!name.ends_with(suffix)) return false;
    name.resize(name.size() - suffix.size());
    return true;
}

// Cuts the parameter list that ends the name: from the '(' that matches its last ')'.
void DropParameters(std::string& name) {
    if (!name.ends_with(')')) return;
    int depth = 0;
    for (auto at = name.size(); at-- > 0;) {
        if (name[at] == ')') ++depth;
        // Counting depth skips nested lists: "f(void (*)(int))" is cut to "f". Without a matching
        // '(' the name stays whole.
        if (name[at] == '(' && --depth == 0) {
            if (at > 0) name.resize(at);
            return;
        }
    }
}

void ReplaceAll(std::string& name, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again.
    for (auto at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size()))
        name.replace(at, from.size(), to);
}

// "<T, std::allocator<T> >" becomes "<T>".
void DropDefaultAllocators(std::string& name) {
    constexpr std::string_view allocator = ", std::allocator<";
    for (auto at = name.find(allocator); at != std::string::npos; at = name.find(allocator, at + 1)) {
        const auto typeBegin = at + allocator.size();
        const auto close = name.find("> >", typeBegin);
        if (close == std::string::npos) return;
        const auto type = std::string_view(name).substr(typeBegin, close - typeBegin);
        const auto before = std::string_view(name).substr(0, at);
        // Only an allocator of the list's sole other argument goes: "std::vector<int,
        // std::allocator<int> >" becomes "std::vector<int>", while a list with a comparator before
        // the allocator keeps it.
        if (!before.ends_with(type) || !before.substr(0, before.size() - type.size()).ends_with('<'))
            continue;
        name.erase(at, close + 2 - at);  // up to the closing '>' of the outer list
    }
}

}  // namespace

std::string ReadableName(const std::string& symbol) {
    if (!symbol.starts_with("_Z")) return symbol;
    auto name = Demangled(symbol);
    // A name can carry several clone suffixes, cut here from the last to the first. A ']' of
    // another kind ends the loop.
    while (name.ends_with(']')) {
        const auto clone = name.rfind(" [clone ");
        if (clone == std::string::npos) break;
        name.resize(clone);
    }
    constexpr std::array<std::string_view, 5> qualifiers = {" const", " volatile", " &&", " &", " noexcept"};
    // Repeats until a pass drops nothing, since qualifiers combine: "f() const &" loses " &" in
    // the first pass and " const" in the second.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (const auto qualifier : qualifiers)
            dropped = DropSuffix(name, qualifier) || dropped;
    }
    DropParameters(name);
    // Must come before the general "std::__cxx11::" replacement, which would alter the text
    // searched for here.
    ReplaceAll(name, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
               "std::string");
    ReplaceAll(name, "std::basic_string_view<char, std::char_traits<char> >", "std::string_view");
    ReplaceAll(name, "std::__cxx11::", "std::");
    // The demangler parts closing brackets that the long names ended in.
    ReplaceAll(name, "std::string >", "std::string>");
    ReplaceAll(name, "std::string_view >", "std::string_view>");
    // Runs after the spaces are gone: in "std::allocator<std::string > >" the type would be read
    // with a trailing space and not match the argument before it.
    DropDefaultAllocators(name);
    return name;
}

}  // namespace cl::linesyms
