/*
 * Implements the file steps behind AtomicFile with Win32 calls: the check of the target, the
 * exclusive creation, the flush to disk and the replacing rename. Failures come back as results
 * carrying a reason, and only a name already in use gets its own kind, on which the caller tries
 * another name.
 */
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

Result<> isReplaceable(const std::string& path) {
  const std::wstring name = wide(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return fail("it is a folder");
    if (attributes & FILE_ATTRIBUTE_READONLY) return fail("it is read-only");
  }
  // A device name (NUL, CON, COM1) opens as no disk file.
  const HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A missing file ends up here and counts as replaceable. So does one that cannot be opened for
  // another reason, which leaves the failure to a later step.
  if (handle == INVALID_HANDLE_VALUE) return {};
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  if (type == FILE_TYPE_DISK) return {};
  return fail(
      "it is a device, and the tool writes only regular files (each whole under a new name, then renamed into "
      "place)");
}

// The second path is ignored: the new file takes no permissions from the file it replaces.
Result<std::FILE*> createNew(const std::string& path, const std::string&) {
  // Shared for deletion, so that the interruption handler can remove it while it is open.
  const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Read at once, before another system call can change it.
    const DWORD code = GetLastError();
    const bool nameTaken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
    return fail(nameTaken ? FailureKind::NameTaken : FailureKind::Failed, systemMessage(code));
  }
  // On success the descriptor owns the handle, and the stream then owns the descriptor. The
  // failure path below therefore closes only the outermost owner reached, then deletes the file
  // just made.
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  std::FILE* file = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
  if (file == nullptr) {
    if (descriptor >= 0)
      _close(descriptor);
    else
      CloseHandle(handle);
    DeleteFileW(wide(path).c_str());
    return fail("cannot open a stream on the new file");
  }
  return file;
}

Result<> syncStream(std::FILE* file) {
  if (std::fflush(file) != 0 || std::ferror(file)) return fail("the data could not be written out");
  // The handle still belongs to the stream and must not be closed here. fflush has handed the C
  // buffer to the system; FlushFileBuffers sends it on to the disk.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (FlushFileBuffers(handle)) return {};
  return fail(systemMessage(GetLastError()));
}

Result<> syncPath(const std::string& path) {
  // FlushFileBuffers needs write access, although nothing is written here.
  const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(systemMessage(GetLastError()));
  Result<> flushed;
  // The reason is taken before CloseHandle, which could overwrite the last error.
  if (!FlushFileBuffers(handle)) flushed = fail(systemMessage(GetLastError()));
  CloseHandle(handle);
  return flushed;
}

Result<> replace(const std::string& from, const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
  // which would not be one step.
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  return fail(systemMessage(GetLastError()));
}

// Windows has no way to sync a folder's entries; MOVEFILE_WRITE_THROUGH covers the rename.
void syncFolderOf(const std::string&) {}

}  // namespace atomic_file

}  // namespace platform
