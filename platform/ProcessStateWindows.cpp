/*
 * Takes a snapshot of the state that belongs to the whole process through Win32 and C runtime
 * calls, with the system's wide text turned into UTF-8. captureProcessState gathers the parts one
 * after another, so they are not of a single instant.
 */
#include <windows.h>
// After windows.h:
#include <io.h>
#include <sys/stat.h>
#include <tlhelp32.h>

#include "platform/LeftProcesses.h"
#include "platform/ProcessState.h"

namespace platform {

namespace {

std::string utf8(const wchar_t* text, int length) {
  // The first call only measures. The length leaves out the terminating null, so none ends up in
  // the string.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, length, converted.data(), size, nullptr, nullptr);
  return converted;
}

std::string streamIdentity(int fd) {
  const intptr_t handle = ::_get_osfhandle(fd);
  // -1 stands for a bad descriptor, -2 for a standard stream that is tied to nothing.
  if (handle == -1 || handle == -2) return "closed";
  return "handle " + std::to_string(static_cast<long long>(handle));
}

std::vector<ProcessThread> threads() {
  std::vector<ProcessThread> found;
  // A thread snapshot covers the whole system whatever process id is given, hence the test of the
  // owner below.
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  THREADENTRY32 entry{};
  // Thread32First fails unless the size is set.
  entry.dwSize = sizeof entry;
  const DWORD self = ::GetCurrentProcessId();
  for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == self) found.push_back(ProcessThread{entry.th32ThreadID, ""});
  ::CloseHandle(snapshot);
  return found;
}

}  // namespace

ProcessState captureProcessState() {
  ProcessState state;
  wchar_t folder[MAX_PATH * 4];
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH * 4, folder);
  state.workingFolder = length > 0 ? utf8(folder, static_cast<int>(length)) : "(none)";
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    // The block is a row of null-terminated strings closed by an empty one.
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
      const std::string text = utf8(entry, static_cast<int>(wcslen(entry)));
      // Entries of the drive folders start with '=' ("=C:=C:\\").
      const size_t equals = text.find('=', 1);
      // For "=C:=C:\dir" the search from index 1 finds the '=' at 3, so the name is "=C:" and the
      // value "C:\dir".
      state.environment[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    ::FreeEnvironmentStringsW(block);
  }
  // The mask can be read only by setting it, so it is put back at once.
  const int mask = ::_umask(0);
  ::_umask(mask);
  state.fileCreationMask = static_cast<unsigned>(mask);
  for (int fd = 0; fd < 3; ++fd) state.standardStreams[fd] = streamIdentity(fd);
  state.threads = threads();
  state.childProcesses = runningChildProcesses();
  return state;
}

}  // namespace platform
