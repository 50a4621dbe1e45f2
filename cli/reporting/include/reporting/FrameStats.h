// Timing of a run for --stats: instantiation, and the frames that were drawn.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "host/DrawSize.h"

namespace reporting {

// The seconds from `start` to now on the steady clock, which the figures are
// measured on.
inline double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class FrameStats {
 public:
  void addInstantiation(double seconds) { instantiations.push_back(seconds); }
  void addFrame(double seconds) { frames.push_back(seconds); }
  // Frames drawn before the first kept one, at the size `size` says.
  void addSkipped(long count, double seconds, host::DrawSize size) {
    skippedFrames += count;
    skippedSeconds += seconds;
    skippedSize = size;
  }

  // Frames drawn between two kept ones (a video at a lower rate than the
  // host's), at the size `size` says.
  void addBetween(long count, double seconds, host::DrawSize size) {
    betweenFrames += count;
    betweenSeconds += seconds;
    betweenSize = size;
    ++betweenRuns;
  }

  // A loop's lead-in frame, drawn by its own instance with the frames before
  // it (at the size of the earlier frames) and read back.
  void addLeadIn(double seconds) { leadIns.push_back(seconds); }

  // Lines such as "instantiation 41.2 ms" and "frames 60 at 1920x1080: median
  // 210.4 ms, worst 230.1 ms", for standard output.
  std::string report(const std::string& frameSize) const;

 private:
  std::vector<double> instantiations;
  std::vector<double> frames;
  long skippedFrames = 0;
  double skippedSeconds = 0.0;
  host::DrawSize skippedSize = host::DrawSize::OnePixel;
  long betweenFrames = 0;
  double betweenSeconds = 0.0;
  host::DrawSize betweenSize = host::DrawSize::OnePixel;
  long betweenRuns = 0;  // the stretches of in-between frames, one before each kept frame that has some
  std::vector<double> leadIns;
};

// The median of `values` (the mean of the middle two for an even count); 0 when empty.
double median(std::vector<double> values);

}  // namespace reporting
