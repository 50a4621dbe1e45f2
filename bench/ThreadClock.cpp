/*
 * Reads the calling thread's CPU time from the platform's own call, chosen at compile time, and
 * scales it to microseconds.
 */
#include "ThreadClock.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#else
#include <time.h>
#endif

double threadMicroseconds() {
#ifdef _WIN32
  FILETIME creation, exit, kernel, user;
  GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  // Kernel and user time together: 25 ticks give 2.5 microseconds.
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10.0;  // 100 ns ticks
#else
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
#endif
}
