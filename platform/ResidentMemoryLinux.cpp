/*
 * Reports resident memory as the second number of /proc/self/statm, a count of pages, times the
 * page size; -1 on failure.
 */
#include <unistd.h>

#include <fstream>

#include "platform/ResidentMemory.h"

namespace platform {

long long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long totalPages = 0;
  long long residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return -1;
  return residentPages * static_cast<long long>(sysconf(_SC_PAGESIZE));
}

bool runningUnderWine() { return false; }

}  // namespace platform
