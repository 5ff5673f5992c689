#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/published.h"

namespace cl {

// An ordered list of strings that tells its owner when it changes.
class TStrings : public Published<TStrings, TPersistent> {
public:
    static ClassTable Table();

    std::size_t Count() const { return strings_.size(); }
    const std::string& operator[](std::size_t index) const { return strings_.at(index); }
    const std::vector<std::string>& Strings() const { return strings_; }
    void SetStrings(std::vector<std::string> strings);
    void Add(std::string text);
    void Clear();

    std::function<void()> OnChange;

private:
    void Changed();
    std::vector<std::string> strings_;
};

}  // namespace cl
