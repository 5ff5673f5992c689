#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace cl::detail {

// Picks, among the names offered, the one that a misspelt name most likely
// meant, for a "did you mean" in an error. Names compare without regard to
// ASCII case and by edit distance, a swap of two neighbouring letters being
// one edit. A name is close when it is within a third of the misspelt
// name's length (at least one edit), and not when it would be rewritten
// whole. When two different names are the closest, neither is picked: a
// guess between them would mislead as often as help.
class NameSuggestion {
public:
    explicit NameSuggestion(std::string_view misspelt);

    void Offer(std::string_view candidate);

    // The name meant, or empty when none is clearly closest.
    std::string_view Best() const { return tied_ ? std::string_view() : best_; }

private:
    std::size_t Distance(std::string_view candidate);

    std::string_view misspelt_;
    std::size_t limit_;
    std::size_t bestDistance_;
    std::string_view best_;
    bool tied_ = false;
    std::vector<std::size_t> rows_;  // three rows of the distance table, reused
};

}  // namespace cl::detail
