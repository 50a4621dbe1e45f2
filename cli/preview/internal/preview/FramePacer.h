// The preview's pace: one frame every 1/HZ s of the host rate, whatever the
// display refreshes at, as a host shows the plug-in. The frames are due on a
// fixed grid from the first, so the rate does not drift with the time each
// frame takes; a frame later than one period starts the grid afresh from its
// own time instead of hurrying the next ones to catch up. It also measures
// the rate reached, over the last second.
#pragma once

#include <chrono>
#include <deque>

namespace preview {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FramePacer(int framesPerSecond);

  // When the next frame should be shown; now, before the first.
  Clock::time_point nextFrameAt() const;
  // A frame was shown at `now`.
  void frameShown(Clock::time_point now);
  // The frames a second shown over the last second (over the time since the
  // first frame, before a second has gone); 0 before the second frame.
  double reachedRate() const;
  int rate() const { return framesPerSecond; }

 private:
  Clock::time_point onGrid(long long frames) const;

  int framesPerSecond;
  bool started = false;
  Clock::time_point gridStart;
  long long framesOnGrid = 0;            // frames shown since gridStart
  std::deque<Clock::time_point> recent;  // the times of the frames shown in the last second
};

}  // namespace preview
