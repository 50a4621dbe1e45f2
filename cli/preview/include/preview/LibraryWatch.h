// Noticing that a plug-in library file has been rebuilt, once the build is done
// writing it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace preview {

// What a rebuild changes about a file: whether it is there, its size and its time.
struct FileStamp {
  bool exists = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written{};

  bool operator==(const FileStamp& other) const {
    return exists == other.exists && size == other.size && written == other.written;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

FileStamp stampOf(const std::string& path);

// A linker may write the file in several goes, or remove it and write it anew:
// a new version counts once the file is there, differs from the version in use
// and has kept its size and time for the settling time.
class LibraryWatch {
 public:
  using Clock = std::chrono::steady_clock;

  LibraryWatch(std::string path, Clock::duration settling);

  // The version now in use (loaded, or tried and found wrong).
  void setInUse(const FileStamp& stamp);
  // Looks at the file (at most every 100 ms); true when a new version has settled.
  bool newVersionSettled(Clock::time_point now);

  const std::string& path() const { return watched; }

 private:
  std::string watched;
  Clock::duration settling;
  FileStamp inUse;
  FileStamp seen;
  Clock::time_point seenSince{};
  Clock::time_point lastLook{};
};

}  // namespace preview
