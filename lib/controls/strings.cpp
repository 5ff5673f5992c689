/*
 * Holds a list of strings and calls OnChange, if set, once the list has its new contents.
 */
#include "controls/strings.h"

#include "core/class_info.h"

namespace cl {

ClassTable TStrings::Table() {
    return {.Name = "TStrings",
            .Properties = {Property("Strings", &TStrings::Strings, &TStrings::SetStrings)}};
}

void TStrings::SetStrings(std::vector<std::string> strings) {
    strings_ = std::move(strings);
    Changed();
}

void TStrings::Add(std::string text) {
    strings_.push_back(std::move(text));
    Changed();
}

void TStrings::Clear() {
    // Clearing an empty list notifies nobody, whereas SetStrings does so even for equal contents.
    if (strings_.empty()) return;
    strings_.clear();
    Changed();
}

void TStrings::Changed() {
    if (OnChange) OnChange();
}

}  // namespace cl
