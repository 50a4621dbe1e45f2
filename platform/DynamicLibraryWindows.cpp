#include <windows.h>

#include "platform/DynamicLibrary.h"
#include "platform/SystemMessage.h"

namespace platform {

namespace {

HMODULE loadByFullPath(const std::filesystem::path& path) {
  // A full path and these search flags: the library itself is never looked for
  // elsewhere, and what it imports comes from its own folder and the system folders.
  HMODULE handle =
      LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (handle == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)  // a system without those flags
    handle = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return handle;
}

}  // namespace

Result<void*> DynamicLibrary::load(const std::filesystem::path& fullPath) {
  // No message box for a missing dependency: the caller reports the error.
  DWORD previousMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
  HMODULE handle = loadByFullPath(fullPath);
  const DWORD code = GetLastError();
  SetThreadErrorMode(previousMode, nullptr);
  if (handle == nullptr) return fail(systemMessage(code));
  return reinterpret_cast<void*>(handle);
}

DynamicLibrary::~DynamicLibrary() { FreeLibrary(static_cast<HMODULE>(handle)); }

void* DynamicLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

bool loadedLibraryFilesStayLocked() { return true; }

bool loaderTakesWindowsImages() { return true; }

}  // namespace platform
