// Frame rates as a ratio of whole numbers, so that the broadcast rates are
// kept exactly: 29.97 fps is 30000/1001, and a video's stream says so.
#pragma once

#include <optional>
#include <string>

#include "platform/Result.h"

namespace timing {

struct FrameRate {
  long long numerator = 0;    // frames...
  long long denominator = 1;  // ...in this many seconds

  bool asked() const { return numerator > 0; }
  double perSecond() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
  // "30", "29.97", "12.5": as a person names the rate.
  std::string text() const;
  // "30/1", "30000/1001": as ffmpeg and ffprobe write it.
  std::string ratio() const;
  bool operator==(const FrameRate& other) const {
    return numerator == other.numerator && denominator == other.denominator;
  }
};

// Frames a second from 1 to 240, as a whole number ("30"), a decimal ("12.5";
// one that a broadcast rate rounds to, such as 23.976, 29.97 or 59.94, is that
// rate: 24000/1001, 30000/1001, 60000/1001) or a ratio of whole numbers
// ("30000/1001"). Otherwise a failure whose message says what is accepted.
platform::Result<FrameRate> parseFrameRate(const std::string& text);

// A host's rate in the same forms, from 1 to 1000 Hz ("60", "59.94", "30000/1001").
platform::Result<FrameRate> parseHostRate(const std::string& text);

// The broadcast rate (23.976, 29.97, 47.952, 59.94 or 119.88) within 1 % of
// `rate` when `rate` is a decimal that is none of them and no whole number,
// such as 29.7 or 29.9: the rate likely meant. Nullopt otherwise.
std::optional<FrameRate> nearBroadcastRate(const FrameRate& rate);

// The rate of `perSecond` whole frames a second.
FrameRate wholeRate(int perSecond);

}  // namespace timing
