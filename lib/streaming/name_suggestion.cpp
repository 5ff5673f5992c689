/*
 * Finds which of a series of candidate names is closest to one misspelt name. The constructor
 * fixes how far off a match may be, each Offer measures one candidate and updates the result so
 * far, and Best reads it. Names are held as views, so the caller's strings must outlive their use
 * here.
 */
#include "streaming/name_suggestion.h"

#include <algorithm>

#include "core/class_info.h"

namespace cl::detail {

namespace {
char Folded(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}  // namespace

// Nine letters allow 3 edits, two allow 1, one or none allow 0. The best distance starts one past
// the limit, so only a candidate within the limit can be picked.
NameSuggestion::NameSuggestion(std::string_view misspelt)
    : misspelt_(misspelt),
      limit_(std::min(std::max<std::size_t>(1, misspelt.size() / 3), misspelt.size() - !misspelt.empty())),
      bestDistance_(limit_ + 1) {}

void NameSuggestion::Offer(std::string_view candidate) {
    const std::size_t longer = std::max(candidate.size(), misspelt_.size());
    const std::size_t shorter = std::min(candidate.size(), misspelt_.size());
    // The difference in length is a lower bound on the distance, so the table can be skipped.
    if (longer - shorter > limit_) return;
    const std::size_t distance = Distance(candidate);
    if (distance < bestDistance_) {
        bestDistance_ = distance;
        best_ = candidate;
        tied_ = false;
    } else if (distance == bestDistance_ && !SameText(candidate, best_)) {
        tied_ = true;
    }
}

// The optimal string alignment distance: insertions, deletions,
// substitutions and swaps of neighbours, each letter edited once.
std::size_t NameSuggestion::Distance(std::string_view candidate) {
    const std::size_t width = candidate.size() + 1;
    rows_.assign(3 * width, 0);
    std::size_t* beforeLast = rows_.data();
    std::size_t* last = beforeLast + width;
    std::size_t* row = last + width;
    for (std::size_t j = 0; j < width; ++j)
        last[j] = j;
    for (std::size_t i = 1; i <= misspelt_.size(); ++i) {
        row[0] = i;
        const char a = Folded(misspelt_[i - 1]);
        for (std::size_t j = 1; j < width; ++j) {
            const char b = Folded(candidate[j - 1]);
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (a == b ? 0 : 1)});
            // For "Lfet" against "Left", at i = j = 3, the swap costs beforeLast[1] + 1 = 1
            // instead of 2.
            if (i > 1 && j > 1 && a == Folded(candidate[j - 2]) && Folded(misspelt_[i - 2]) == b)
                row[j] = std::min(row[j], beforeLast[j - 2] + 1);
        }
        std::swap(beforeLast, last);
        std::swap(last, row);
    }
    return last[width - 1];
}

}  // namespace cl::detail
