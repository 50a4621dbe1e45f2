// The heap hook of a plain build: malloc and its kin replaced in the
// executable, each noting the allocation and handing it to glibc's own
// allocator. glibc supports replacing these; libraries loaded later bind to
// them too. free, and everything that only reads a block, stay glibc's.
//
// Process-wide, and on purpose: this replacement is in every executable that
// uses the validator, so the tessaloquin tool has it for render, gallery and
// preview too. The validator's test processes are forked from the tool, so
// they allocate with what the tool was linked with; glibc has had no malloc
// hooks since 2.34, and a hook library preloaded into the test processes only
// would need each of them started afresh (exec) instead of forked. What it
// costs while no watch is armed (every command, and every validator test but
// stress.frame-allocations): one call, a store to a thread-local flag and one
// relaxed atomic load per allocation, about 2 ns on a malloc and free of
// about 11 ns on this project's machine, the same with eight threads
// allocating at once. Valgrind leaves it in place with
// --soname-synonyms=somalloc=nouserintercepts (scripts/test-validate.sh).
#include <cerrno>
#include <cstddef>

#include "validator/AllocationWatch.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace {
// Set by every allocation the replacement sees on this thread. Thread-local:
// a flag that every thread wrote would pass one cache line from core to core
// on each allocation (ten times the cost of malloc with eight threads).
thread_local bool sawAllocation = false;

void note() {
  sawAllocation = true;
  validator::noteAllocation();
}
}  // namespace

namespace validator {
void installAllocationHook() {}
bool allocationHookIsLive() {
  // An allocation the compiler cannot leave out, made here and now.
  void* (*volatile allocate)(size_t) = ::malloc;
  sawAllocation = false;
  void* block = allocate(24);
  ::free(block);
  return sawAllocation;
}
}  // namespace validator

extern "C" {

void* malloc(size_t size) {
  note();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  note();
  return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) {
  note();
  return __libc_realloc(pointer, size);
}

void* memalign(size_t alignment, size_t size) {
  note();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  note();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
  note();
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* block = __libc_memalign(alignment, size);
  if (block == nullptr) return ENOMEM;
  *result = block;
  return 0;
}

void* valloc(size_t size) {
  note();
  return __libc_valloc(size);
}

void* pvalloc(size_t size) {
  note();
  return __libc_pvalloc(size);
}

}  // extern "C"
