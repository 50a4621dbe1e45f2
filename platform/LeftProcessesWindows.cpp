// Windows: a test process's job holds what it starts and ends it with the job.
#include <windows.h>
// After windows.h:
#include <tlhelp32.h>

#include "platform/LeftProcesses.h"

namespace platform {

// Lists the direct children, as "ID (name)", by comparing parent IDs in a snapshot of the system's
// processes. A failed snapshot gives an empty list.
std::vector<std::string> runningChildProcesses() {
  std::vector<std::string> running;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return running;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is filled in beforehand.
  entry.dwSize = sizeof entry;
  const DWORD self = ::GetCurrentProcessId();
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID != self) continue;
    std::string name;
    // Keeps ASCII only: each UTF-16 unit from 0x80 up becomes one '?'.
    for (const wchar_t* c = entry.szExeFile; *c != L'\0'; ++c) name += *c < 0x80 ? static_cast<char>(*c) : '?';
    running.push_back(std::to_string(entry.th32ProcessID) + " (" + name + ")");
  }
  ::CloseHandle(snapshot);
  return running;
}

bool adoptOrphanedDescendants() { return false; }

std::vector<std::string> endChildProcesses() { return {}; }

}  // namespace platform
