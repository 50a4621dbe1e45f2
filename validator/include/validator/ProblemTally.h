// The failures of one test, every one counted and the first of each kind
// kept in full. A kind is a text with its numbers taken out ("parameter 3
// read back 0.25" and "parameter 4 read back 0.5" are one kind); identical
// texts are one example with a count. The test process and its parent keep
// the same tally: the child sends a text in full the first time it is kept
// and only its place after that, so that a flood of failures costs little
// and the counts stay exact.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace validator {

class ProblemTally {
 public:
  // Distinct texts kept in full per kind, and kinds kept; what is past
  // either is still counted (in its kind, or in otherKinds).
  static constexpr size_t examplesPerKind = 10;
  static constexpr size_t kindsKept = 200;

  struct Example {
    std::string text;
    int count = 0;
  };
  struct Kind {
    std::string key;  // the text with each number as "#"
    int count = 0;    // every failure of the kind
    std::vector<Example> examples;
  };
  // Where an added text went: its kind and example (npos: counted, not
  // kept); `kept` when it was kept in full just now.
  static constexpr size_t npos = static_cast<size_t>(-1);
  struct Place {
    size_t kind = npos;
    size_t example = npos;
    bool kept = false;
  };

  Place add(const std::string& text);
  // One more of what `place` names (as add gave it on the other side).
  void again(size_t kind, size_t example);
  // A text of a kind of its own, before every other.
  void addFirst(const std::string& text);

  const std::vector<Kind>& kinds() const { return kindList; }
  int otherKinds() const { return otherKindCount; }
  int total() const;
  bool empty() const { return total() == 0; }
  // Every text kept in full, kind by kind.
  std::vector<std::string> texts() const;
  // For a reader: each kind's first `shown` examples, each with "(N times)"
  // when it came more than once, then "... and N more like this" for the
  // rest of the kind.
  std::vector<std::string> folded(size_t shown) const;

 private:
  std::vector<Kind> kindList;
  int otherKindCount = 0;
};

// The kind of a text: each number (digits, a fraction, an exponent, 0x and
// hexadecimal digits) replaced by "#".
std::string problemKind(const std::string& text);

}  // namespace validator
