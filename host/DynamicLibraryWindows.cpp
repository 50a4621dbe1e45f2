#include <windows.h>

#include <filesystem>
#include <system_error>

#include "DynamicLibrary.h"

namespace host {

namespace {

// The system's text for an error code, on one line.
std::string systemMessage(DWORD code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length > 0 ? std::string(buffer, length) : std::string();
  LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                           text.back() == '.'))
    text.pop_back();
  for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1"))
    text.replace(at, 2, "the file");
  if (text.empty()) text = "unknown reason";
  return text + " (error " + std::to_string(code) + ")";
}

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
