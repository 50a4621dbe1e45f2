#include "platform/DynamicLibrary.h"

#include <system_error>

#include "platform/PathText.h"

namespace platform {

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& path, std::string& error) {
  // A full path: a bare name means the file in the current folder on every
  // platform, and the library is never looked for on the loader's search path.
  std::error_code pathError;
  const std::filesystem::path fullPath = std::filesystem::absolute(pathOf(path), pathError);
  if (pathError) {
    error = "cannot load " + path + ": " + pathError.message();
    return nullptr;
  }
  std::string reason;
  void* handle = load(fullPath, reason);
  if (handle == nullptr) {
    error = "cannot load " + path + ": " + reason;
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

}  // namespace platform
