/*
 * Asks Windows for the running executable's path, doubling the buffer until it fits.
 */
#include <windows.h>

#include <vector>

#include "platform/ToolFolder.h"

namespace platform {

std::filesystem::path executablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // Only a length below the buffer's size means a whole path; a cut-off one fills it.
    if (length < buffer.size()) return std::filesystem::path(buffer.data());
    if (buffer.size() >= 32768) return {};  // longer than any Windows path
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
