#include "ToolFolder.h"

std::string toolFolder() { return executablePath().parent_path().string(); }

std::string toolAsStarted(const std::string& argv0, const std::filesystem::path& startFolder,
                          const std::filesystem::path& executable) {
#ifdef _WIN32
  const bool namesAPath = argv0.find_first_of("/\\") != std::string::npos;
#else
  const bool namesAPath = argv0.find('/') != std::string::npos;
#endif
  if (!namesAPath) return executable.string();
  const std::filesystem::path given(argv0);
  if (given.is_absolute()) return given.string();
  // Without the "." parts; ".." kept, which only the file system can resolve
  // (the folder before it may be a link).
  std::filesystem::path path = startFolder;
  for (const std::filesystem::path& part : given)
    if (part != ".") path /= part;
  return path.string();
}
