/*
 * Spaces frames evenly on a grid of due times and measures the rate reached. Each frameShown call
 * advances the grid that nextFrameAt reads and records the times reachedRate uses.
 */
#include "preview/FramePacer.h"

#include <cmath>

namespace preview {

namespace {

constexpr auto window = std::chrono::seconds(1);

}  // namespace

FramePacer::FramePacer(int framesPerSecond) : framesPerSecond(framesPerSecond > 0 ? framesPerSecond : 1) {}

FramePacer::Clock::time_point FramePacer::onGrid(long long frames) const {
  // Each from the start, not added up: no rounding piles up over a long run.
  const auto nanoseconds = static_cast<long long>(std::llround(static_cast<double>(frames) * 1e9 / framesPerSecond));
  return gridStart + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds));
}

FramePacer::Clock::time_point FramePacer::nextFrameAt() const {
  return started ? onGrid(framesOnGrid + 1) : Clock::time_point::min();
}

void FramePacer::frameShown(Clock::time_point now) {
  if (started) ++framesOnGrid;
  // Being over one interval late restarts the grid, so lost frames are not caught up in a burst.
  // At 50 a second, frame 1 is due at 20 ms: shown at 30 it keeps the grid; at 45 the next is due
  // at 65.
  if (!started || now > onGrid(framesOnGrid + 1)) {
    started = true;
    gridStart = now;
    framesOnGrid = 0;
  }
  // Two times always stay, so a rate slower than one frame a second can still be measured.
  recent.push_back(now);
  while (recent.size() > 2 && now - recent[1] >= window) recent.pop_front();
}

double FramePacer::reachedRate() const {
  if (recent.size() < 2) return 0.0;
  const double seconds = std::chrono::duration<double>(recent.back() - recent.front()).count();
  return seconds > 0.0 ? static_cast<double>(recent.size() - 1) / seconds : 0.0;
}

}  // namespace preview
