#include "platform/SystemPaths.h"

namespace platform {

std::string toolFolder() { return executablePath().parent_path().string(); }

std::string toolAsStarted(const std::string& argv0, const std::filesystem::path& startFolder,
                          const std::filesystem::path& executable) {
  // A folder separator of this system (on Windows '\\' and '/') gives the
  // path a parent.
  const std::filesystem::path given(argv0);
  if (!given.has_parent_path()) return executable.string();
  if (given.is_absolute()) return given.string();
  // Without the "." parts; ".." kept, which only the file system can resolve
  // (the folder before it may be a link).
  std::filesystem::path path = startFolder;
  for (const std::filesystem::path& part : given)
    if (part != ".") path /= part;
  return path.string();
}

}  // namespace platform
