// The nearest known names to a mistyped one, for "did you mean --width?":
// the names fewest edits away (a letter added, dropped, changed, or two
// neighbours swapped), when that is few enough to be a slip.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Edits from `a` to `b`: insertions, deletions, substitutions and swaps of two
// neighbouring letters, each counting one (optimal string alignment).
size_t editDistance(const std::string& a, const std::string& b);

// The names of `known` nearest to `typed`, in their order, or none when even
// the nearest is more than a slip away: one edit for a name of up to four
// letters, two for a longer one. A name that `typed` begins (three letters or
// more) counts as a slip too when it is the only one.
std::vector<std::string> nearestNames(const std::string& typed, const std::vector<std::string>& known);

// "did you mean --width?", "did you mean --frames or --range?"; empty for no names.
std::string didYouMean(const std::vector<std::string>& names, const std::string& lead = "--");

}  // namespace cli
