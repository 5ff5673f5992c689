#include "streaming/form_tree.h"

namespace cl {

std::string_view FormValue::KindName() const {
    switch (Value.index()) {
        case 0:
            return "an integer";
        case 1:
            return "a string";
        case 2:
            return "an identifier";
        case 3:
            return "a boolean";
        default:
            return "a list";
    }
}

bool IsFormIdentifier(std::string_view name, bool dotted) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    bool partStart = true;
    for (char c : name) {
        if (partStart) {
            if (!letter(c)) return false;
            partStart = false;
        } else if (c == '.' && dotted) {
            partStart = true;
        } else if (!letter(c) && !digit(c)) {
            return false;
        }
    }
    return !partStart;
}

}  // namespace cl
