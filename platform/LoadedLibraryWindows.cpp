#include <windows.h>

#include <filesystem>

#include "platform/LoadedLibrary.h"

namespace platform {

bool libraryIsLoaded(const std::string& path) {
  return GetModuleHandleW(std::filesystem::absolute(path).c_str()) != nullptr;
}

}  // namespace platform
