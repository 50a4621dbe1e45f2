#include "platform/DynamicLibrary.h"

#include <system_error>

#include "platform/PathText.h"

namespace platform {

Result<std::unique_ptr<DynamicLibrary>> DynamicLibrary::open(const std::string& path) {
  // A full path: a bare name means the file in the current folder on every
  // platform, and the library is never looked for on the loader's search path.
  std::error_code pathError;
  const std::filesystem::path fullPath = std::filesystem::absolute(pathOf(path), pathError);
  if (pathError) return fail("cannot load " + path + ": " + pathError.message());
  const Result<void*> handle = load(fullPath);
  if (!handle) return fail("cannot load " + path + ": " + handle.message());
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(*handle));
}

}  // namespace platform
