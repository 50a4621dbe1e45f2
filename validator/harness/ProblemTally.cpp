/*
 * Counts failure messages by kind, where a kind is the message with its numbers replaced by '#',
 * so that messages differing only in figures are counted together. add() files a message under its
 * kind and keeps a limited number of distinct texts as examples; again() counts a repeat by the
 * indexes of a kind and an example. Messages of new kinds beyond the limit share one counter,
 * otherKindCount, so total() still includes them. folded() turns the counts into lines to read.
 */
#include "validator/ProblemTally.h"

#include <algorithm>
#include <cctype>

namespace validator {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The end of the number that starts at `at` (a digit).
size_t numberEnd(const std::string& text, size_t at) {
  const auto digits = [&](size_t from, bool hex) {
    while (from < text.size() &&
           (hex ? std::isxdigit(static_cast<unsigned char>(text[from])) != 0 : isDigit(text[from])))
      ++from;
    return from;
  };
  // The prefix counts only with a hexadecimal digit after it: 0x1F is one number, while 0xg gives
  // 0 as the number and leaves xg in the text.
  if (text[at] == '0' && at + 2 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(text[at + 2])))
    return digits(at + 2, true);
  size_t end = digits(at, false);
  // A size, 64x36.
  if (end + 1 < text.size() && text[end] == 'x' && isDigit(text[end + 1])) end = digits(end + 1, false);
  // A point needs a digit after it, so the full stop in "after 12." stays in the text.
  if (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1])) end = digits(end + 1, false);
  if (end + 1 < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    // The exponent is tried on a copy of the position: 1.5e-3 is one number, but 12em ends after
    // 12 because no digit follows the e.
    size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && isDigit(text[exponent])) end = digits(exponent, false);
  }
  return end;
}

}  // namespace

// "GL_RGBA8 read 64x36 of 128" becomes "GL_RGBA8 read # of #".
std::string problemKind(const std::string& text) {
  std::string kind;
  for (size_t at = 0; at < text.size();) {
    // A digit inside a word (GL_RGBA8, plugMain) is part of the word.
    const bool wordGoesOn = at > 0 && (std::isalpha(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
    if (isDigit(text[at]) && !wordGoesOn) {
      at = numberEnd(text, at);
      kind += '#';
    } else if (isDigit(text[at])) {
      // The rest of the word is copied in one go. Taken one character at a time, the 6 of RGBA16
      // would follow a digit, not a letter, and be read as a number.
      while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
        kind += text[at++];
    } else {
      kind += text[at++];
    }
  }
  return kind;
}

ProblemTally::Place ProblemTally::add(const std::string& text) {
  Place place;
  const std::string key = problemKind(text);
  const auto kind = std::find_if(kindList.begin(), kindList.end(), [&](const Kind& k) { return k.key == key; });
  place.kind = static_cast<size_t>(kind - kindList.begin());
  if (kind == kindList.end()) {
    if (kindList.size() >= kindsKept) {
      // The list of kinds is full: the message is only counted, and the caller gets a default
      // Place.
      ++otherKindCount;
      return Place{};
    }
    kindList.push_back(Kind{key, 0, {}});
  }
  // Looked up by index after the push_back, which may move the elements and leave the iterator
  // from the search invalid.
  Kind& found = kindList[place.kind];
  // Raised even when the text finds no room among the examples, so a kind's count can exceed the
  // sum of its examples' counts.
  ++found.count;
  const auto example =
      std::find_if(found.examples.begin(), found.examples.end(), [&](const Example& e) { return e.text == text; });
  if (example != found.examples.end()) {
    place.example = static_cast<size_t>(example - found.examples.begin());
    ++example->count;
  } else if (found.examples.size() < examplesPerKind) {
    place.example = found.examples.size();
    place.kept = true;
    found.examples.push_back(Example{text, 1});
  }
  return place;
}

// An index past the kinds counts towards the other kinds, and one past the examples raises the
// kind alone, so total() grows by one in each case.
void ProblemTally::again(size_t kind, size_t example) {
  if (kind >= kindList.size()) {
    ++otherKindCount;
    return;
  }
  ++kindList[kind].count;
  if (example < kindList[kind].examples.size()) ++kindList[kind].examples[example].count;
}

// Puts the message in front as a kind of its own, without looking for an equal kind or applying
// kindsKept. This moves the other kinds up by one, so a Place from an earlier add() no longer
// points to its kind.
void ProblemTally::addFirst(const std::string& text) {
  kindList.insert(kindList.begin(), Kind{problemKind(text), 1, {Example{text, 1}}});
}

int ProblemTally::total() const {
  int count = otherKindCount;
  for (const Kind& kind : kindList) count += kind.count;
  return count;
}

std::vector<std::string> ProblemTally::texts() const {
  std::vector<std::string> list;
  for (const Kind& kind : kindList)
    for (const Example& example : kind.examples) list.push_back(example.text);
  return list;
}

std::vector<std::string> ProblemTally::folded(size_t shown) const {
  std::vector<std::string> lines;
  for (const Kind& kind : kindList) {
    int told = 0;
    for (size_t i = 0; i < kind.examples.size() && i < shown; ++i) {
      const Example& example = kind.examples[i];
      lines.push_back(example.count > 1 ? example.text + " (" + std::to_string(example.count) + " times)"
                                        : example.text);
      told += example.count;
    }
    // Ten messages with shown examples counted 4, 1 and 1 give "... and 4 more like this".
    if (kind.count > told) lines.push_back("... and " + std::to_string(kind.count - told) + " more like this");
  }
  if (otherKindCount > 0)
    lines.push_back("... and " + std::to_string(otherKindCount) + " more failures of other kinds");
  return lines;
}

}  // namespace validator
