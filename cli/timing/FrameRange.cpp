/*
 * Turns FIRST:LAST text into a checked pair of frame numbers: the text is cut at its first colon,
 * each side must be a whole number in range, and the order of the two is checked last.
 */
#include "timing/FrameRange.h"

#include <cerrno>
#include <cstdlib>

namespace timing {

namespace {

bool parseFrameNumber(const std::string& text, long& number) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  number = std::strtol(text.c_str(), &end, 10);
  // The end check refuses trailing text, so "1:2:3" fails on its second half "2:3"; errno catches
  // a number too large for long.
  return end == text.c_str() + text.size() && errno == 0 && number >= 1 && number <= largestFrameNumber;
}

}  // namespace

platform::Result<FrameRange> parseFrameRange(const std::string& text) {
  const size_t colon = text.find(':');
  FrameRange range;
  if (colon == std::string::npos || !parseFrameNumber(text.substr(0, colon), range.first) ||
      !parseFrameNumber(text.substr(colon + 1), range.last)) {
    return platform::fail("'" + text + "' is not a frame range FIRST:LAST with frames from 1 to " +
                          std::to_string(largestFrameNumber));
  }
  if (range.first > range.last) {
    return platform::fail("the frame range " + text + " ends before it starts");
  }
  return range;
}

}  // namespace timing
