#include <windows.h>

#include <filesystem>

#include "LoadedLibrary.h"

namespace testgl {

bool libraryIsLoaded(const std::string& path) {
  return GetModuleHandleW(std::filesystem::absolute(path).c_str()) != nullptr;
}

}  // namespace testgl
