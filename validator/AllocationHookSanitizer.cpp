// The heap hook of a sanitizer build: the sanitizer owns malloc, and calls
// this hook for every block it hands out.
#include <cstddef>
#include <cstdlib>

#include "validator/AllocationWatch.h"

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));

namespace {
// Per thread, as in AllocationHookMalloc.cpp: no cache line shared by every allocation.
thread_local bool sawAllocation = false;

void onMalloc(const volatile void*, size_t) {
  sawAllocation = true;
  validator::noteAllocation();
}

// The sanitizer takes a pair of hooks or none; frees are not counted.
void onFree(const volatile void*) {}
}  // namespace

namespace validator {
void installAllocationHook() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  (void)installed;
}

bool allocationHookIsLive() {
  void* (*volatile allocate)(size_t) = std::malloc;
  sawAllocation = false;
  void* block = allocate(24);
  std::free(block);
  return sawAllocation;
}
}  // namespace validator
