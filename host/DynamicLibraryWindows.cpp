#include <windows.h>

#include <filesystem>
#include <system_error>

#include "DynamicLibrary.h"
#include "SystemMessage.h"

namespace host {

namespace {

HMODULE loadByFullPath(const std::filesystem::path& path) {
  // A full path and these search flags: the library itself is never looked for
  // elsewhere, and what it imports comes from its own folder and the system folders.
  HMODULE handle = LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (handle == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)  // a system without those flags
    handle = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return handle;
}

}  // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& path, std::string& error) {
  std::error_code pathError;
  const std::filesystem::path fullPath = std::filesystem::absolute(path, pathError);
  if (pathError) {
    error = "cannot load " + path + ": " + pathError.message();
    return nullptr;
  }
  // No message box for a missing dependency: the caller reports the error.
  DWORD previousMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
  HMODULE handle = loadByFullPath(fullPath);
  const DWORD code = GetLastError();
  SetThreadErrorMode(previousMode, nullptr);
  if (handle == nullptr) {
    error = "cannot load " + path + ": " + systemMessage(code);
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary() { FreeLibrary(static_cast<HMODULE>(handle)); }

void* DynamicLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

}  // namespace host
