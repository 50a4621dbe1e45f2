/*
 * Finds the known names closest to a mistyped one by edit distance, falling back to a name it
 * begins, and words the result as a question.
 */
#include "cli/OptionSuggestion.h"

#include <algorithm>
#include <limits>

namespace cli {

size_t editDistance(const std::string& a, const std::string& b) {
  // d[i][j]: edits from the first i letters of a to the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      // Two swapped neighbours count as one edit: "hlep" is 1 from "help", not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

std::vector<std::string> nearestNames(const std::string& typed, const std::vector<std::string>& known) {
  if (typed.empty()) return {};
  // Short names get one edit, since two would already join "size" and "fire".
  const size_t slip = typed.size() <= 4 ? 1 : 2;
  size_t nearest = std::numeric_limits<size_t>::max();
  std::vector<std::string> names;
  for (const std::string& name : known) {
    const size_t distance = editDistance(typed, name);
    if (distance > slip || distance > nearest) continue;
    // A closer name discards those found so far; equally close ones are kept together.
    if (distance < nearest) names.clear();
    nearest = distance;
    names.push_back(name);
  }
  if (!names.empty() || typed.size() < 3) return names;
  for (const std::string& name : known)
    if (name.compare(0, typed.size(), typed) == 0) names.push_back(name);
  // A beginning of three letters or more helps only when exactly one name has it.
  if (names.size() > 1) names.clear();
  return names;
}

std::string didYouMean(const std::vector<std::string>& names, const std::string& lead) {
  std::string text;
  for (size_t at = 0; at < names.size(); ++at)
    text += (at == 0 ? "" : at + 1 == names.size() ? " or " : ", ") + lead + names[at];
  return text.empty() ? text : "did you mean " + text + "?";
}

}  // namespace cli
