#include "timing/FrameSchedule.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace timing {

namespace {

constexpr long long microsPerSecond = 1000000;
constexpr long long largestSeconds = 10000000;  // about 116 days
constexpr int largestDecimals = 6;

// floor(a x b x c / d) for d > 0, also for a negative a, without overflow:
// frame counts times two terms of rates.
long long floorOfProduct(long long a, long long b, long long c, long long d) {
  const __int128 product = static_cast<__int128>(a) * b * c;
  return static_cast<long long>(product >= 0 ? product / d : -((-product + d - 1) / d));
}

}  // namespace

long FrameSchedule::hostFrameAt(long position) const {
  if (!videoRate.asked()) return first + position;
  // The host frame on screen at position / F seconds: floor(position x HZ x D / N) frames on.
  // At HZ = H / G host frames a second: floor(frames x H x D / (G x N)).
  const auto hostFramesOn = [this](long long frames) {
    return floorOfProduct(frames, hostRate.numerator, videoRate.denominator,
                          hostRate.denominator * videoRate.numerator);
  };
  return first + static_cast<long>(hostFramesOn(videoFramesBefore + position) - hostFramesOn(videoFramesBefore));
}

long FrameSchedule::fileNumberAt(long position) const {
  return filesByVideoFrame ? videoFramesBefore + 1 + position : hostFrameAt(position);
}

bool FrameSchedule::rangeOfFileNumbersRepeatsIt() const {
  if (!videoRate.asked()) return true;
  if (!filesByVideoFrame) return false;
  FrameSchedule fromOne = *this;
  fromOne.first = 1;
  fromOne.videoFramesBefore = 0;
  return fromOne.hostFrameAt(videoFramesBefore) == first;
}

double FrameSchedule::seconds() const {
  return videoRate.asked() ? static_cast<double>(count) / videoRate.perSecond() : secondsOf(count, hostRate);
}

FrameSchedule videoSchedule(const FrameRange& hostFrames, const FrameRate& hostRate, const FrameRate& videoRate) {
  FrameSchedule schedule;
  schedule.first = hostFrames.first;
  schedule.hostRate = hostRate;
  schedule.videoRate = videoRate;
  // Video frame k shows host frame first + floor(k x HZ x D / N), which stays
  // within the range for k < count x N / (HZ x D).
  const __int128 scaled = static_cast<__int128>(hostFrames.count()) * videoRate.numerator * hostRate.denominator;
  const __int128 step = static_cast<__int128>(hostRate.numerator) * videoRate.denominator;
  schedule.count = static_cast<long>((scaled + step - 1) / step);
  return schedule;
}

FrameSchedule sequenceFramesSchedule(const FrameRange& sequenceFrames, const FrameRate& hostRate,
                                     const FrameRate& videoRate) {
  FrameSchedule schedule;
  schedule.hostRate = hostRate;
  schedule.videoRate = videoRate;
  schedule.count = sequenceFrames.count();
  schedule.videoFramesBefore = sequenceFrames.first - 1;
  schedule.filesByVideoFrame = true;
  // Frame N of the timeline is the host frame on screen (N - 1) / F s after host frame 1 began.
  FrameSchedule fromOne = schedule;
  fromOne.videoFramesBefore = 0;
  schedule.first = fromOne.hostFrameAt(schedule.videoFramesBefore);
  return schedule;
}

platform::Result<Seconds> parseSeconds(const std::string& text) {
  const auto problem = [] {
    return platform::fail("a time is seconds as a plain decimal such as 2 or 0.5, from 0 to " +
                          std::to_string(largestSeconds) + ", with at most " + std::to_string(largestDecimals) +
                          " decimals");
  };
  long long whole = 0;
  long long fraction = 0;
  int decimals = 0;
  bool digits = false;
  bool point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) return problem();
    digits = true;
    if (point) {
      if (++decimals > largestDecimals) return problem();
      fraction = fraction * 10 + (c - '0');
    } else {
      whole = whole * 10 + (c - '0');
      if (whole > largestSeconds) return problem();
    }
  }
  if (!digits) return problem();
  for (int i = decimals; i < largestDecimals; ++i) fraction *= 10;
  return Seconds{whole * microsPerSecond + fraction};
}

long long hostFrameAtTime(Seconds time, const FrameRate& hostRate) {
  return 1 + floorOfProduct(time.micros, hostRate.numerator, 1, microsPerSecond * hostRate.denominator);
}

double secondsOf(long long frames, const FrameRate& hostRate) {
  return static_cast<double>(frames) * static_cast<double>(hostRate.denominator) /
         static_cast<double>(hostRate.numerator);
}

std::optional<long long> wholeFramesIn(Seconds duration, const FrameRate& rate) {
  // micros x N / (10^6 x D); at most 10^13 x 10^6 before the division, within 64 bits.
  const long long scaled = duration.micros * rate.numerator;
  const long long per = microsPerSecond * rate.denominator;
  if (scaled % per != 0) return std::nullopt;
  return scaled / per;
}

long long nearestFramesIn(Seconds duration, const FrameRate& rate) {
  const long long scaled = duration.micros * rate.numerator;
  const long long per = microsPerSecond * rate.denominator;
  return std::max(1LL, (scaled + per / 2) / per);
}

std::string formatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown + " s";
}

}  // namespace timing
