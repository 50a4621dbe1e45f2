// The frames a render draws and keeps. Frame N is the picture a host shows
// after drawing N frames; frames are counted from 1.
#pragma once

#include <string>

#include "platform/Result.h"

namespace timing {

// The largest frame number the tool draws to (about 19 days at 60 Hz).
constexpr long largestFrameNumber = 100000000;

struct FrameRange {
  long first = 1;
  long last = 1;

  long count() const { return last - first + 1; }
};

// "A:B" with 1 <= A <= B; otherwise a failure whose message says why.
platform::Result<FrameRange> parseFrameRange(const std::string& text);

}  // namespace timing
