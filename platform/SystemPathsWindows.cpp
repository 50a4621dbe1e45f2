/*
 * Asks Windows for the executable's path and builds the default font's path from the Windows
 * folder.
 */
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "platform/SystemPaths.h"

namespace platform {

std::filesystem::path executablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A length equal to the buffer's size means the path was cut off: 260 doubles to 520, 1040 and
    // so on to 33280, the last try.
    if (length < buffer.size()) return std::filesystem::path(buffer.data());
    if (buffer.size() >= 32768) return {};  // longer than any Windows path
    buffer.resize(buffer.size() * 2);
  }
}

std::string defaultFontPath() {
  // Windows names its own folder in SystemRoot.
  const char* windows = std::getenv("SystemRoot");
  return std::string(windows != nullptr && *windows != '\0' ? windows : "C:\\Windows") + "\\Fonts\\arial.ttf";
}

}  // namespace platform
