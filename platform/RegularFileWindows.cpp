#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "platform/SystemMessage.h"

namespace platform {

std::FILE* openRegularFile(const std::string& path, long long& bytes, std::string& reason) {
  const std::wstring name = pathOf(path).wstring();
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    reason = "it is a folder, not a regular file";
    return nullptr;
  }
  const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    reason = systemMessage(GetLastError());
    return nullptr;
  }
  LARGE_INTEGER size{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
    reason = "it is a device or a pipe, not a regular file";
    CloseHandle(handle);
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  std::FILE* file = descriptor < 0 ? nullptr : _fdopen(descriptor, "rb");
  if (file == nullptr) {
    reason = "cannot open a stream on the file";
    if (descriptor >= 0)
      _close(descriptor);
    else
      CloseHandle(handle);
    return nullptr;
  }
  bytes = size.QuadPart;
  return file;
}

}  // namespace platform
