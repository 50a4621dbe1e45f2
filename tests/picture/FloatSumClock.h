// The clock as the plug-in once kept it: a float sum of 0.016 steps, which
// coarsens and finally freezes (the plug-in now counts frames: FrameClock.h's
// timeUniformAfter). For tests that hold today's pictures and bounds at the
// clocks of that sum.
#pragma once

inline float floatSumClockAfter(long frames) {
  float time = 0.0f;
  for (long i = 0; i < frames; ++i) time += 0.016f;
  return time;
}
