// The Windows heap watch: the plug-in library's own imports of the C
// runtime's and the system's allocators are pointed at counting wrappers
// that hand each call on to the import it replaced. Every heap allocation of
// the plug-in's code (its operator new and the C++ library linked into it
// included) passes through those imports, and nobody else's does: the GL
// driver and the validator call the allocators through their own imports, so
// they are not counted here (neither is told apart, unlike on Linux).
//
// A heap hook has one place per process: this state is process-wide.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "validator/AllocationWatch.h"

namespace validator {

namespace {

std::atomic<bool> armed{false};
std::atomic<uint64_t> pluginCount{0};
std::atomic<uintptr_t> firstCaller{0};
HMODULE watchedModule = nullptr;
char watchedName[MAX_PATH] = "";

void notePluginAllocation(void* returnAddress) {
  if (!armed.load(std::memory_order_relaxed)) return;
  pluginCount.fetch_add(1, std::memory_order_relaxed);
  uintptr_t none = 0;
  firstCaller.compare_exchange_strong(none, reinterpret_cast<uintptr_t>(returnAddress));
}

// The imports replaced, each beside the function that was there before.
using Malloc = void*(__cdecl*)(size_t);
using Calloc = void*(__cdecl*)(size_t, size_t);
using Realloc = void*(__cdecl*)(void*, size_t);
using AlignedMalloc = void*(__cdecl*)(size_t, size_t);
using AlignedRealloc = void*(__cdecl*)(void*, size_t, size_t);
using Strdup = char*(__cdecl*)(const char*);
using HeapAllocFunction = LPVOID(WINAPI*)(HANDLE, DWORD, SIZE_T);
using HeapReAllocFunction = LPVOID(WINAPI*)(HANDLE, DWORD, LPVOID, SIZE_T);

Malloc originalMalloc;
Calloc originalCalloc;
Realloc originalRealloc;
AlignedMalloc originalAlignedMalloc;
AlignedRealloc originalAlignedRealloc;
Strdup originalStrdup;
HeapAllocFunction originalHeapAlloc;
HeapReAllocFunction originalHeapReAlloc;

void* __cdecl countedMalloc(size_t size) {
  notePluginAllocation(__builtin_return_address(0));
  return originalMalloc(size);
}
void* __cdecl countedCalloc(size_t count, size_t size) {
  notePluginAllocation(__builtin_return_address(0));
  return originalCalloc(count, size);
}
void* __cdecl countedRealloc(void* block, size_t size) {
  notePluginAllocation(__builtin_return_address(0));
  return originalRealloc(block, size);
}
void* __cdecl countedAlignedMalloc(size_t size, size_t alignment) {
  notePluginAllocation(__builtin_return_address(0));
  return originalAlignedMalloc(size, alignment);
}
void* __cdecl countedAlignedRealloc(void* block, size_t size, size_t alignment) {
  notePluginAllocation(__builtin_return_address(0));
  return originalAlignedRealloc(block, size, alignment);
}
char* __cdecl countedStrdup(const char* text) {
  notePluginAllocation(__builtin_return_address(0));
  return originalStrdup(text);
}
LPVOID WINAPI countedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
  notePluginAllocation(__builtin_return_address(0));
  return originalHeapAlloc(heap, flags, size);
}
LPVOID WINAPI countedHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size) {
  notePluginAllocation(__builtin_return_address(0));
  return originalHeapReAlloc(heap, flags, block, size);
}

struct Replacement {
  const char* name;
  void* counted;
  void** original;
};

const Replacement replacements[] = {
    {"malloc", reinterpret_cast<void*>(countedMalloc), reinterpret_cast<void**>(&originalMalloc)},
    {"calloc", reinterpret_cast<void*>(countedCalloc), reinterpret_cast<void**>(&originalCalloc)},
    {"realloc", reinterpret_cast<void*>(countedRealloc), reinterpret_cast<void**>(&originalRealloc)},
    {"_aligned_malloc", reinterpret_cast<void*>(countedAlignedMalloc),
     reinterpret_cast<void**>(&originalAlignedMalloc)},
    {"_aligned_realloc", reinterpret_cast<void*>(countedAlignedRealloc),
     reinterpret_cast<void**>(&originalAlignedRealloc)},
    {"_strdup", reinterpret_cast<void*>(countedStrdup), reinterpret_cast<void**>(&originalStrdup)},
    {"HeapAlloc", reinterpret_cast<void*>(countedHeapAlloc), reinterpret_cast<void**>(&originalHeapAlloc)},
    {"HeapReAlloc", reinterpret_cast<void*>(countedHeapReAlloc), reinterpret_cast<void**>(&originalHeapReAlloc)},
};

// Points the module's imports named in `replacements` at the counting
// wrappers; the number replaced.
int replaceImports(HMODULE module) {
  auto* base = reinterpret_cast<unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return 0;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return 0;
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return 0;
  int replaced = 0;
  for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); import->Name != 0;
       ++import) {
    if (import->OriginalFirstThunk == 0) continue;  // no names to go by
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      for (const Replacement& replacement : replacements) {
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), replacement.name) != 0) continue;
        DWORD protection = 0;
        if (!::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection)) continue;
        *replacement.original = reinterpret_cast<void*>(slots->u1.Function);
        slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement.counted);
        ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
        ++replaced;
      }
    }
  }
  return replaced;
}

}  // namespace

platform::Result<> AllocationWatch::prepare(const std::string& pluginPath) {
  disarm();
  HMODULE module = ::GetModuleHandleA(pluginPath.c_str());
  if (module == nullptr) return platform::fail(pluginPath + " is not loaded in this process");
  // Once per module: a second pass would take the wrappers for the originals.
  if (module != watchedModule) {
    if (watchedModule != nullptr)
      return platform::fail("the heap watch already watches another library in this process");
    if (replaceImports(module) == 0)
      return platform::fail(
          "the plug-in imports none of the allocators the watch replaces (malloc, calloc, realloc, "
          "_aligned_malloc, HeapAlloc, ...)");
    watchedModule = module;
    const char* slash = std::strrchr(pluginPath.c_str(), '\\');
    const char* other = std::strrchr(pluginPath.c_str(), '/');
    if (other > slash) slash = other;
    std::snprintf(watchedName, sizeof watchedName, "%s", slash ? slash + 1 : pluginPath.c_str());
  }
  pluginCount = 0;
  firstCaller = 0;
  return {};
}

void AllocationWatch::arm() { armed.store(true); }

void AllocationWatch::disarm() { armed.store(false); }

AllocationCounts AllocationWatch::counts() {
  AllocationCounts result;
  result.othersCounted = false;
  result.plugin = pluginCount.load();
  if (const uintptr_t caller = firstCaller.load()) {
    char text[MAX_PATH + 32];
    std::snprintf(text, sizeof text, "%s+0x%llx", watchedName,
                  static_cast<unsigned long long>(caller - reinterpret_cast<uintptr_t>(watchedModule)));
    result.firstPluginCaller = text;
  }
  return result;
}

}  // namespace validator
