#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <filesystem>

#include "AtomicFilePlatform.h"
#include "platform/PathText.h"
#include "platform/SystemMessage.h"

namespace platform {

namespace atomic_file {

namespace {

std::wstring wide(const std::string& path) { return pathOf(path).wstring(); }

}  // namespace

bool isReplaceable(const std::string& path, std::string& reason) {
  const std::wstring name = wide(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      reason = "it is a folder";
      return false;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      reason = "it is read-only";
      return false;
    }
  }
  // A device name (NUL, CON, COM1) opens as no disk file.
  const HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return true;
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  if (type == FILE_TYPE_DISK) return true;
  reason =
      "it is a device, and the tool writes only regular files (each whole under a new name, then renamed into "
      "place)";
  return false;
}

std::FILE* createNew(const std::string& path, const std::string&, bool& nameTaken, std::string& reason) {
  // Shared for deletion, so that the interruption handler can remove it while it is open.
  const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    nameTaken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
    reason = systemMessage(code);
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  std::FILE* file = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
  if (file == nullptr) {
    reason = "cannot open a stream on the new file";
    if (descriptor >= 0)
      _close(descriptor);
    else
      CloseHandle(handle);
    DeleteFileW(wide(path).c_str());
  }
  return file;
}

bool syncStream(std::FILE* file, std::string& reason) {
  if (std::fflush(file) != 0 || std::ferror(file)) {
    reason = "the data could not be written out";
    return false;
  }
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (FlushFileBuffers(handle)) return true;
  reason = systemMessage(GetLastError());
  return false;
}

bool syncPath(const std::string& path, std::string& reason) {
  const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    reason = systemMessage(GetLastError());
    return false;
  }
  const bool flushed = FlushFileBuffers(handle) != 0;
  if (!flushed) reason = systemMessage(GetLastError());
  CloseHandle(handle);
  return flushed;
}

bool replace(const std::string& from, const std::string& to, std::string& reason) {
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  reason = systemMessage(GetLastError());
  return false;
}

// Windows has no way to sync a folder's entries; MOVEFILE_WRITE_THROUGH covers the rename.
void syncFolderOf(const std::string&) {}

}  // namespace atomic_file

}  // namespace platform
