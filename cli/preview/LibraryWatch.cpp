#include "preview/LibraryWatch.h"

#include <system_error>
#include <utility>

namespace preview {

FileStamp stampOf(const std::string& path) {
  FileStamp stamp;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return stamp;
  stamp.size = std::filesystem::file_size(path, error);
  if (error) return FileStamp{};
  stamp.written = std::filesystem::last_write_time(path, error);
  if (error) return FileStamp{};
  stamp.exists = true;
  return stamp;
}

LibraryWatch::LibraryWatch(std::string path, Clock::duration settling)
    : watched(std::move(path)), settling(settling) {}

void LibraryWatch::setInUse(const FileStamp& stamp) {
  inUse = stamp;
  seen = stamp;
}

bool LibraryWatch::newVersionSettled(Clock::time_point now) {
  if (now - lastLook < std::chrono::milliseconds(100)) return false;
  lastLook = now;
  const FileStamp current = stampOf(watched);
  if (current != seen) {
    seen = current;
    seenSince = now;
    return false;
  }
  // A file that is gone keeps the version in use: a clean, or a linker that
  // has removed the old file and not yet written the new one.
  return current.exists && current != inUse && now - seenSince >= settling;
}

}  // namespace preview
