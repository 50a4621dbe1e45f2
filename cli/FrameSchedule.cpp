/*
 * Turns times in seconds into host frames and maps the frames of a video onto the host frames it
 * shows. Times are held as whole millionths and the mapping uses integer division, so no
 * floating-point error can shift a frame; doubles serve only for durations that are shown. The
 * rates used as divisors must be above zero.
 */
#include "FrameSchedule.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

constexpr long long microsPerSecond = 1000000;
constexpr long long largestSeconds = 10000000;  // about 116 days
constexpr int largestDecimals = 6;

}  // namespace

long FrameSchedule::hostFrameAt(long position) const {
  // The product is formed before the division and in long long, as long has 32 bits on Windows.
  // From frame 1 at 60 Hz and 25 fps, positions 0 to 5 give host frames 1, 3, 5, 8, 10 and 13.
  if (framesPerSecond <= 0) return first + position;
  // The host frame on screen at position / framesPerSecond seconds.
  return first + static_cast<long>(static_cast<long long>(position) * hostRate / framesPerSecond);
}

double FrameSchedule::seconds() const {
  return static_cast<double>(count) / (framesPerSecond > 0 ? framesPerSecond : hostRate);
}

FrameSchedule videoSchedule(const FrameRange& hostFrames, int hostRate, int framesPerSecond) {
  FrameSchedule schedule;
  schedule.first = hostFrames.first;
  schedule.hostRate = hostRate;
  schedule.framesPerSecond = framesPerSecond;
  // Video frame k shows host frame first + floor(k x HZ / F), which stays within
  // the range for k < (count x F) / HZ.
  const long long scaled = static_cast<long long>(hostFrames.count()) * framesPerSecond;
  // This rounds up: 50 host frames at 60 Hz and 25 fps make 1250 / 60, so 21 video frames. The
  // last, k = 20, shows offset 48, still inside 0 to 49.
  schedule.count = static_cast<long>((scaled + hostRate - 1) / hostRate);
  return schedule;
}

std::optional<Seconds> parseSeconds(const std::string& text, const std::string& option, std::string& error) {
  const std::string problem = option + " " + text + ": a time is seconds as a plain decimal such as 2 or 0.5, " +
                              "from 0 to " + std::to_string(largestSeconds) + ", with at most " +
                              std::to_string(largestDecimals) + " decimals";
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
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      error = problem;
      return std::nullopt;
    }
    digits = true;
    if (point) {
      if (++decimals > largestDecimals) {
        error = problem;
        return std::nullopt;
      }
      fraction = fraction * 10 + (c - '0');
    } else {
      whole = whole * 10 + (c - '0');
      // Checking after each digit stops a long number before it can overflow.
      if (whole > largestSeconds) {
        error = problem;
        return std::nullopt;
      }
    }
  }
  // A text that is empty or only a point ends here, while ".5" and "2." pass.
  if (!digits) {
    error = problem;
    return std::nullopt;
  }
  // Missing decimals are filled up to millionths: for "0.5" the 5 becomes 500000.
  for (int i = decimals; i < largestDecimals; ++i) fraction *= 10;
  return Seconds{whole * microsPerSecond + fraction};
}

long long hostFrameAtTime(Seconds time, int hostRate) { return 1 + time.micros * hostRate / microsPerSecond; }

std::optional<long long> wholeFramesIn(Seconds duration, int rate) {
  const long long scaled = duration.micros * rate;
  // Half a second is 30 frames at 60 a second, but 12.5 at 25, which gives nullopt.
  if (scaled % microsPerSecond != 0) return std::nullopt;
  return scaled / microsPerSecond;
}

std::string formatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  // The point stops the removal of zeros, so "10.000" becomes "10" and not "1".
  if (shown.back() == '.') shown.pop_back();
  return shown + " s";
}
