/*
 * Looks a library up by absolute path among the process's loaded modules, without loading it.
 */
#include <windows.h>

#include <filesystem>

#include "platform/LoadedLibrary.h"
#include "platform/PathText.h"

namespace platform {

bool libraryIsLoaded(const std::string& path) {
  return GetModuleHandleW(std::filesystem::absolute(pathOf(path)).c_str()) != nullptr;
}

}  // namespace platform
