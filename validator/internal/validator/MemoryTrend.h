// Resident memory over a long run, judged as a trend: samples after the
// warm-up fall into consecutive segments, each stood for by its median, so
// that one sample's swing moves nothing. Steady growth rises segment after
// segment; a single step (a cache filled once) rises once and stays; noise
// swings up and down.
#pragma once

#include <string>
#include <vector>

namespace validator {

struct MemorySample {
  int frame = 0;
  long long bytes = 0;
};

struct MemoryTrend {
  enum class Kind { Flat, Steady, Step, Noise };
  Kind kind = Kind::Flat;
  int segments = 0;
  int risingSegments = 0;  // of segments - 1 steps between consecutive medians
  long long growth = 0;    // the last segment's median less the first's
  int frames = 0;          // between the middles of the first segment and the last
  double bytesPerFrame = 0;
  // The largest rise between two consecutive samples, and their frames.
  long long largestStep = 0;
  int stepAfterFrame = 0;
  int stepByFrame = 0;
  long long largestSwing = 0;  // the largest change, up or down, between two consecutive samples
};

// At least two samples; `segments` at least 2 (fewer when there are fewer samples).
MemoryTrend memoryTrend(const std::vector<MemorySample>& samples, int segments);
// "steady growth of 4096 bytes a frame (7,168 KiB over 1,750 frames, rising in 7 of 7 segments)",
// "one step of 1,028 KiB between frames 1000 and 1050, flat otherwise: not a per-frame leak", ...
std::string describeTrend(const MemoryTrend& trend);

}  // namespace validator
