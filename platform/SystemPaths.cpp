#include "platform/SystemPaths.h"

#include "platform/PathText.h"

namespace platform {

std::string toolFolder() { return textOf(executablePath().parent_path()); }

std::string toolAsStarted(const std::string& argv0, const std::filesystem::path& startFolder,
                          const std::filesystem::path& executable) {
  // A folder separator of this system (on Windows '\\' and '/') gives the
  // path a parent.
  const std::filesystem::path given = pathOf(argv0);
  if (!given.has_parent_path()) return textOf(executable);
  if (given.is_absolute()) return argv0;
  // Without the "." parts; ".." kept, which only the file system can resolve
  // (the folder before it may be a link).
  std::filesystem::path path = startFolder;
  for (const std::filesystem::path& part : given)
    if (part != ".") path /= part;
  return textOf(path);
}

}  // namespace platform
