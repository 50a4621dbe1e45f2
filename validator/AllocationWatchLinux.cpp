/*
 * Counts heap allocations by the code that caused them, walking the stack of each one and looking
 * its return addresses up in a table of executable segments. AllocationWatch::prepare() builds and
 * sorts that table and zeroes the totals, arm() opens the gate that noteAllocation() checks, and
 * counts() turns the totals and the first plug-in call chain into a result. The tables are
 * process-wide and have no lock, so they may change only while disarmed. The order is prepare,
 * arm, the code under watch, disarm, counts.
 */
#include "validator/AllocationWatch.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace validator {

namespace {

// Validator and Runtime frames are stepped over when an allocation is attributed; Plugin and Other
// frames end the search. Other also stands for an address in no known range.
enum class CodeOwner : uint8_t { Plugin, Validator, Runtime, Other };

// One executable segment as absolute addresses, end exclusive. `module` is an index into
// `modules`, so it stays right when the ranges are sorted.
struct CodeRange {
  uintptr_t begin;
  uintptr_t end;
  CodeOwner owner;
  uint16_t module;
};

// `base` is subtracted from an address to print an offset that does not change with where the
// library was loaded. Longer paths are cut to 255 characters.
struct ModuleName {
  char path[256];
  uintptr_t base;
};

// Fixed tables, so that looking a frame up from inside the allocator needs no allocation of its
// own.
constexpr size_t rangeLimit = 2048;
constexpr size_t moduleLimit = 512;
// Frames beyond this depth are not seen: if the first 64 all belong to the validator or the
// runtime, the allocation counts as the validator's.
constexpr int frameLimit = 64;
constexpr int callerFramesKept = 6;

// Written by prepare() while disarmed, read by the hook while armed.
CodeRange ranges[rangeLimit];
size_t rangeCount = 0;
ModuleName modules[moduleLimit];
size_t moduleCount = 0;
// Address of the plug-in's plugMain; the module whose segment contains it is taken for the
// plug-in, whatever its file is called.
uintptr_t pluginEntry = 0;

std::atomic<bool> armed{false};
std::atomic<uint64_t> pluginCount{0};
std::atomic<uint64_t> validatorCount{0};
std::atomic<uint64_t> otherCount{0};
// Whichever thread turns this to true first is the one that fills `firstCaller`; later plug-in
// allocations only add to the count.
std::atomic<bool> firstCallerTaken{false};
uintptr_t firstCaller[callerFramesKept];
int firstCallerFrames = 0;

// backtrace() may allocate and so come back into the hook; this flag ends that recursion. It is
// per thread, so one thread's stack walk does not hide another's allocations.
thread_local bool insideHook = false;

// Compares the start of the file name only, so that version suffixes do not matter:
// "/usr/lib/libc.so.6" becomes "libc.so.6" and matches "libc.so", while "libcurl.so.4" matches
// nothing.
bool isRuntimeLibrary(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  static const char* const prefixes[] = {"libc.so",     "libstdc++.so",  "libgcc_s.so", "libm.so",
                                         "ld-linux",    "libasan.so",    "libubsan.so", "liblsan.so",
                                         "libclang_rt", "libpthread.so", "libdl.so",    "vgpreload_"};
  for (const char* prefix : prefixes)
    if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

// Called by dl_iterate_phdr() once per loaded module; a non-zero return ends the walk, which is
// how a full module table stops it.
int collectRanges(dl_phdr_info* info, size_t, void*) {
  if (moduleCount >= moduleLimit) return 1;
  const uint16_t module = static_cast<uint16_t>(moduleCount++);
  std::snprintf(modules[module].path, sizeof modules[module].path, "%s",
                info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : "(the validator)");
  modules[module].base = info->dlpi_addr;
  // The main program is reported with an empty name, which here means the validator.
  const bool isMain = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';

  bool holdsPlugin = false;
  // Remembers where this module's ranges start, since their owner is known only after the last
  // segment has been looked at.
  const size_t first = rangeCount;
  for (int i = 0; i < info->dlpi_phnum && rangeCount < rangeLimit; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    // A return address can lie only in code, so data segments and headers that are not loaded are
    // left out.
    if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0) continue;
    const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
    const uintptr_t end = begin + header.p_memsz;
    holdsPlugin = holdsPlugin || (pluginEntry >= begin && pluginEntry < end);
    ranges[rangeCount++] = CodeRange{begin, end, CodeOwner::Other, module};
  }
  // The plug-in test comes first, so a plug-in whose file name resembles a runtime library is
  // still counted as the plug-in.
  const CodeOwner owner = holdsPlugin                         ? CodeOwner::Plugin
                          : isMain                            ? CodeOwner::Validator
                          : isRuntimeLibrary(info->dlpi_name) ? CodeOwner::Runtime
                                                              : CodeOwner::Other;
  for (size_t i = first; i < rangeCount; ++i) ranges[i].owner = owner;
  return 0;
}

// Needs `ranges` sorted. With ranges beginning at 0x1000 and 0x5000 and the address 0x2FFF, the
// search ends with low = 1, so the first range is the only candidate.
const CodeRange* rangeOf(uintptr_t address) {
  // Sorted by begin in prepare(): find the last range starting at or before the address.
  size_t low = 0;
  size_t high = rangeCount;
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (ranges[middle].begin <= address)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == 0) return nullptr;
  const CodeRange& range = ranges[low - 1];
  // The candidate may end before the address, in a gap between modules; that is no match.
  return address < range.end ? &range : nullptr;
}

CodeOwner ownerOf(void* frame) {
  // A return address points past its call; the call itself is one byte back.
  const CodeRange* range = rangeOf(reinterpret_cast<uintptr_t>(frame) - 1);
  return range ? range->owner : CodeOwner::Other;
}

// Only the lookup uses the byte before the return address; the printed offset is the return
// address itself. With a base of 0x7F0000000000, the address 0x7F0000001234 reads as "+0x1234"
// after the file name.
std::string describeFrame(uintptr_t address) {
  const CodeRange* range = rangeOf(address - 1);
  char text[320];
  if (range == nullptr) {
    std::snprintf(text, sizeof text, "0x%zx", static_cast<size_t>(address));
  } else {
    const ModuleName& module = modules[range->module];
    const char* slash = std::strrchr(module.path, '/');
    std::snprintf(text, sizeof text, "%s+0x%zx", slash ? slash + 1 : module.path,
                  static_cast<size_t>(address - module.base));
  }
  return text;
}

}  // namespace

// Runs in whichever thread allocates, inside that allocation, so it uses only the stack, the fixed
// tables and atomics.
void noteAllocation() {
  if (!armed.load(std::memory_order_relaxed) || insideHook) return;
  insideHook = true;
  void* frames[frameLimit];
  const int depth = backtrace(frames, frameLimit);
  // The hook's own frames, the allocator's and any runtime frames (a
  // sanitizer's backtrace interceptor among them) come first: skip them and
  // the validator's; the first frame of any other library decides.
  int at = 0;
  while (at < depth && (ownerOf(frames[at]) == CodeOwner::Validator || ownerOf(frames[at]) == CodeOwner::Runtime))
    ++at;
  // Running out of frames means that nothing but validator and runtime code was seen, so the
  // allocation is the validator's own.
  const CodeOwner owner = at < depth ? ownerOf(frames[at]) : CodeOwner::Validator;
  if (owner == CodeOwner::Plugin) {
    pluginCount.fetch_add(1, std::memory_order_relaxed);
    if (!firstCallerTaken.exchange(true)) {
      // The plug-in's own frames only: the way into them is the validator's.
      int kept = 0;
      while (kept < callerFramesKept && at + kept < depth && ownerOf(frames[at + kept]) == CodeOwner::Plugin) {
        firstCaller[kept] = reinterpret_cast<uintptr_t>(frames[at + kept]);
        ++kept;
      }
      firstCallerFrames = kept;
    }
  } else if (owner == CodeOwner::Validator) {
    validatorCount.fetch_add(1, std::memory_order_relaxed);
  } else {
    otherCount.fetch_add(1, std::memory_order_relaxed);
  }
  insideHook = false;
}

// Can be called again: the tables are rebuilt and the totals start from zero. The result is a
// failure when the library is not loaded or the hook sees nothing.
platform::Result<> AllocationWatch::prepare(const std::string& pluginPath) {
  disarm();
  installAllocationHook();
  // RTLD_NOLOAD gives a handle only to a library that is already loaded, so this never brings the
  // plug-in in. The handle adds a reference, which dlclose() gives back once the address is read.
  void* handle = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return platform::fail(pluginPath + " is not loaded in this process");
  pluginEntry = reinterpret_cast<uintptr_t>(dlsym(handle, "plugMain"));
  dlclose(handle);
  rangeCount = 0;
  moduleCount = 0;
  dl_iterate_phdr(collectRanges, nullptr);
  // rangeOf() searches by halves and would miss ranges without this order; the loader reports
  // modules in an order of its own.
  std::sort(ranges, ranges + rangeCount, [](const CodeRange& a, const CodeRange& b) { return a.begin < b.begin; });
  // The unwinder loads what it needs on its first use: not while counting.
  void* frames[4];
  backtrace(frames, 4);
  pluginCount = 0;
  validatorCount = 0;
  otherCount = 0;
  firstCallerTaken = false;
  firstCallerFrames = 0;
  // Checked while still disarmed, so the trial allocation is not added to the totals just cleared.
  if (!allocationHookIsLive())
    return platform::fail(
        "the heap hook sees no allocation in this process (under valgrind, run with "
        "--soname-synonyms=somalloc=nouserintercepts)");
  return {};
}

// Leaves the totals alone: arming again after disarm() goes on counting from where it stopped.
void AllocationWatch::arm() { armed.store(true); }

void AllocationWatch::disarm() { armed.store(false); }

// Each total is loaded by itself, so disarm first for figures that belong together. The caller
// chain is written innermost frame first.
AllocationCounts AllocationWatch::counts() {
  AllocationCounts result;
  result.plugin = pluginCount.load();
  result.validator = validatorCount.load();
  result.other = otherCount.load();
  for (int i = 0; i < firstCallerFrames; ++i) {
    if (i > 0) result.firstPluginCaller += " <- ";
    result.firstPluginCaller += describeFrame(firstCaller[i]);
  }
  return result;
}

}  // namespace validator
