/*
 * Reads the calling thread's CPU clock, scaling its seconds and nanoseconds to microseconds.
 */
#include <time.h>

#include "platform/ThreadTime.h"

namespace platform {

double threadMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

}  // namespace platform
