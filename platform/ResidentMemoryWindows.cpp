/*
 * Reports the working set as resident memory, or -1 when it cannot be had, and tells wine from
 * Windows by a function that ntdll exports.
 */
#include <windows.h>

#include <psapi.h>

#include "platform/ResidentMemory.h"

namespace platform {

long long residentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return -1;
  return static_cast<long long>(counters.WorkingSetSize);
}

bool runningUnderWine() {
  // wine's ntdll exports its version; Windows' does not.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace platform
