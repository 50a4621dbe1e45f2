// The preview's pace, on made-up times: frames due on a grid of 1/HZ s from
// the first, a late frame starting the grid afresh, and the rate reached.
#include <gtest/gtest.h>

#include <vector>

#include "preview/FramePacer.h"

namespace {

using Clock = preview::FramePacer::Clock;
using std::chrono::microseconds;

Clock::time_point at(long long micros) { return Clock::time_point(microseconds(micros)); }

long long microsOf(Clock::time_point time) {
  return std::chrono::duration_cast<microseconds>(time.time_since_epoch()).count();
}

TEST(FramePacer, FramesAreDueOnAGridFromTheFirstAndALateOneRestartsIt) {
  struct Case {
    const char* what;
    int rate;
    std::vector<long long> shownAt;  // microseconds
    long long nextDue;
  };
  const Case cases[] = {
      {"on time at 60 Hz", 60, {0, 16667, 33333}, 50000},
      // Shown a little late, the grid holds: the next is due at 3/60 s, not 1/60 s after the late one.
      {"a little late", 60, {0, 17500, 34000}, 50000},
      {"at 50 Hz", 50, {1000000, 1020000}, 1040000},
      // Later than a whole period: the grid starts again at that frame.
      {"late by more than a period", 60, {0, 16667, 60000}, 76667},
      {"no frame yet", 60, {}, microsOf(Clock::time_point::min())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    preview::FramePacer pacer(c.rate);
    for (long long shown : c.shownAt) pacer.frameShown(at(shown));
    EXPECT_NEAR(static_cast<double>(microsOf(pacer.nextFrameAt())), static_cast<double>(c.nextDue), 1.0);
  }
}

TEST(FramePacer, TheGridDoesNotDriftOverLongRuns) {
  preview::FramePacer pacer(60);
  // An hour of frames, each shown exactly when due.
  pacer.frameShown(at(0));
  for (long long frame = 1; frame < 216000; ++frame) pacer.frameShown(pacer.nextFrameAt());
  EXPECT_NEAR(static_cast<double>(microsOf(pacer.nextFrameAt())), 3600.0 * 1e6, 1.0);
}

TEST(FramePacer, TheRateReachedIsOverTheLastSecond) {
  struct Case {
    const char* what;
    long long step;  // microseconds between frames
    int frames;
    double rate;
  };
  const Case cases[] = {
      {"60 Hz", 16667, 200, 60.0},
      {"a display's 144 Hz", 6944, 400, 144.0},
      {"slower than asked", 40000, 100, 25.0},
      {"one frame", 16667, 1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    preview::FramePacer pacer(60);
    for (int frame = 0; frame < c.frames; ++frame) pacer.frameShown(at(frame * c.step));
    EXPECT_NEAR(pacer.reachedRate(), c.rate, 0.1);
  }
  // A slow second, then fast frames: only the last second counts.
  preview::FramePacer pacer(60);
  long long now = 0;
  for (int frame = 0; frame < 10; ++frame, now += 100000) pacer.frameShown(at(now));
  for (int frame = 0; frame < 120; ++frame, now += 16667) pacer.frameShown(at(now));
  EXPECT_NEAR(pacer.reachedRate(), 60.0, 0.5);
}

}  // namespace
