// The thread's CPU time per call of a function (the wall-clock figures and
// the median are BenchSupport.h's).
#pragma once

#include <algorithm>

#include "platform/ThreadTime.h"

namespace bench {

// Nanoseconds of the calling thread's CPU time per call of `call` (given the
// call's number), the best of three runs of `calls`: on a busy machine the
// wall time would count the time the thread waited for a core.
template <typename Call>
double nanosecondsPerCall(int calls, Call call) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    const double start = platform::threadMicroseconds();
    for (int index = 0; index < calls; ++index) call(index);
    best = std::min(best, (platform::threadMicroseconds() - start) * 1e3 / calls);
  }
  return best;
}

}  // namespace bench
