#include <windows.h>

#include "platform/SystemMessage.h"

namespace platform {

std::string systemMessage(unsigned long code) {
  char* buffer = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length > 0 ? std::string(buffer, length) : std::string();
  LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  // Inserts are not filled in; the ones of file errors ("%1 is not a valid
  // Win32 application") name the file that the caller's text names.
  for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1")) text.replace(at, 2, "the file");
  if (text.empty()) text = "unknown reason";
  return text + " (error " + std::to_string(code) + ")";
}

}  // namespace platform
