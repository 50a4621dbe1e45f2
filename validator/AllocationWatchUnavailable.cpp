// Where the build has no heap hook that can name the code behind each
// allocation (Windows: the C runtime's malloc cannot be replaced for DLLs that
// link their own), nothing is counted and the frame-allocation test says so.
#include "AllocationWatch.h"

namespace validator {

bool AllocationWatch::available() { return false; }

bool AllocationWatch::prepare(const std::string&, std::string& error) {
  error = "heap allocations are not attributed to modules on this platform";
  return false;
}

void AllocationWatch::arm() {}

void AllocationWatch::disarm() {}

AllocationCounts AllocationWatch::counts() { return {}; }

void installAllocationHook() {}

bool allocationHookIsLive() { return false; }

void noteAllocation() {}

}  // namespace validator
