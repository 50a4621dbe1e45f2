// Counts heap allocations made while armed and tells the plug-in's own from
// the GL driver's. What follows is the Linux watch (AllocationWatchLinux.cpp);
// the Windows one (AllocationWatchWindows.cpp) counts the plug-in's only.
//
// How: every allocation in the process passes a hook (the validator replaces
// malloc and its kin, or, in a sanitizer build, registers the sanitizer's
// allocation hook). While armed, the hook walks the stack of the allocating
// call from its own frame outward, skips the validator's frames and those of
// the C and C++ runtime libraries (libc, libstdc++, libgcc_s, the sanitizer
// runtime), and gives the allocation to the library whose code holds the
// first frame past them: the plug-in's library or any other (the GL driver
// and its helpers); when there is none, it is the validator's own. So a `new` in the plug-in's code, or a std::string it builds
// through libstdc++, is the plug-in's; an allocation the driver makes inside a
// GL call the plug-in made is the driver's, because the driver's frame comes
// first. Where each library's code lies is read once, when the watch is prepared.
//
// A heap hook has one place per process: this state is process-wide.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Result.h"

namespace validator {

struct AllocationCounts {
  uint64_t plugin = 0;
  uint64_t validator = 0;
  uint64_t other = 0;
  // Whether `validator` and `other` were counted (the Windows watch counts the plug-in's only).
  bool othersCounted = true;
  // Where the plug-in's first allocation came from: "Tessaloquin.so+0x1a2b <- ...".
  std::string firstPluginCaller;
};

class AllocationWatch {
 public:
  // Reads where every loaded library's code lies and clears the counts. The
  // plug-in library at `pluginPath` must be loaded: a failure saying why
  // otherwise, or when the hook cannot count.
  static platform::Result<> prepare(const std::string& pluginPath);
  static void arm();
  static void disarm();
  static AllocationCounts counts();
};

// Linux: installs the build's heap hook; the hook calls noteAllocation for every allocation.
void installAllocationHook();
// Whether the installed hook has seen any allocation since it was installed.
bool allocationHookIsLive();
void noteAllocation();

}  // namespace validator
