#include "controls/strings.h"

#include "core/class_info.h"

namespace cl {

const TClassInfo& TStrings::StaticClass() {
    static const TClassInfo info("TStrings", &TPersistent::StaticClass(), nullptr,
                                 {Property("Strings", &TStrings::SetStrings)});
    return info;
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
    if (strings_.empty()) return;
    strings_.clear();
    Changed();
}

void TStrings::Changed() {
    if (OnChange) OnChange();
}

}  // namespace cl
