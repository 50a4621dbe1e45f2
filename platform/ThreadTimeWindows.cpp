/*
 * Adds the calling thread's kernel and user CPU time.
 */
#include <windows.h>

#include <cstdint>

#include "platform/ThreadTime.h"

namespace platform {

double threadMicroseconds() {
  FILETIME creation, exit, kernel, user;
  GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user);
  const auto ticks = [](const FILETIME& time) {
    // The high half is widened before the shift, which a 32-bit value could not hold.
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10.0;  // 100 ns ticks
}

}  // namespace platform
