// The benchmark's measures: wall time since a moment, the median of figures,
// and the thread's CPU time per call of a function.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include "ThreadTime.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Nanoseconds of the calling thread's CPU time per call of `call` (given the
// call's number), the best of three runs of `calls`: on a busy machine the
// wall time would count the time the thread waited for a core.
template <typename Call>
double nanosecondsPerCall(int calls, Call call) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    const double start = threadMicroseconds();
    for (int index = 0; index < calls; ++index) call(index);
    best = std::min(best, (threadMicroseconds() - start) * 1e3 / calls);
  }
  return best;
}

}  // namespace bench
