// A replaced global operator new for this test binary that refuses, once
// armed on a thread, the Nth allocation that code of this binary or of the
// C++ library makes on that thread (the plug-in's objects are linked in);
// the GL driver's own allocations (its compiler's, from its libraries) pass.
#include "FailingAllocation.h"

#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

struct Range {
  uintptr_t begin, end;
};
Range counted[64];
int countedRanges = 0;

thread_local long refuseAt = 0;  // 0: not armed
thread_local long made = 0;

int gatherRange(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
  // The executable has an empty name; the C++ library is libstdc++.
  if (name[0] != '\0' && std::strstr(name, "libstdc++") == nullptr) return 0;
  for (int index = 0; index < info->dlpi_phnum && countedRanges < 64; ++index) {
    const ElfW(Phdr)& header = info->dlpi_phdr[index];
    if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0) continue;
    const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
    counted[countedRanges++] = Range{begin, begin + header.p_memsz};
  }
  return 0;
}

bool countedCaller(const void* address) {
  const auto value = reinterpret_cast<uintptr_t>(address);
  for (int index = 0; index < countedRanges; ++index)
    if (value >= counted[index].begin && value < counted[index].end) return true;
  return false;
}

// Whether this allocation is the one to refuse.
bool refuse(const void* caller) {
  if (refuseAt == 0 || !countedCaller(caller)) return false;
  return ++made == refuseAt;
}

void* allocate(std::size_t size, const void* caller) {
  if (refuse(caller)) throw std::bad_alloc();
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void* allocateOrNull(std::size_t size, const void* caller) noexcept {
  if (refuse(caller)) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace failing_allocation {

void arm(long nth) {
  if (countedRanges == 0) dl_iterate_phdr(gatherRange, nullptr);
  made = 0;
  refuseAt = nth;
}

long disarm() {
  refuseAt = 0;
  return made;
}

}  // namespace failing_allocation

void* operator new(std::size_t size) { return allocate(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return allocate(size, __builtin_return_address(0)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, __builtin_return_address(0));
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
