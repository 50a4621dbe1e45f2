/*
 * Opens a path for reading as a binary C stream and refuses folders, devices and pipes. Ownership
 * moves from the handle to a descriptor and then to the stream.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "platform/SystemMessage.h"

namespace platform {

Result<OpenRegularFile> openRegularFile(const std::string& path) {
  const std::wstring name = pathOf(path).wstring();
  const DWORD attributes = GetFileAttributesW(name.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out before the folder bit is
  // tested; CreateFileW then reports the reason.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return fail("it is a folder, not a regular file");
  const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(systemMessage(GetLastError()));
  LARGE_INTEGER size{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return fail("it is a device or a pipe, not a regular file");
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  std::FILE* file = descriptor < 0 ? nullptr : _fdopen(descriptor, "rb");
  // Once _open_osfhandle succeeds, the descriptor owns the handle, so exactly one of the two is
  // closed.
  if (file == nullptr) {
    if (descriptor >= 0)
      _close(descriptor);
    else
      CloseHandle(handle);
    return fail("cannot open a stream on the file");
  }
  return OpenRegularFile{file, size.QuadPart};
}

}  // namespace platform
