#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "AtomicFilePlatform.h"

namespace platform {

namespace atomic_file {

namespace {

std::string systemReason() { return std::strerror(errno); }

// fsync where the file system keeps no such promise (some pipes and special
// files) says EINVAL: nothing more can be done there.
bool syncDescriptor(int descriptor, std::string& reason) {
  if (fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP) return true;
  reason = systemReason();
  return false;
}

}  // namespace

std::FILE* createNew(const std::string& path, const std::string& likeFile, bool& nameTaken, std::string& reason) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    nameTaken = errno == EEXIST;
    reason = systemReason();
    return nullptr;
  }
  // A file that replaces another keeps its permissions (the rest of the mode
  // comes from the umask as for any new file).
  struct stat existing {};
  if (stat(likeFile.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    fchmod(descriptor, existing.st_mode & 07777);
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    reason = systemReason();
    close(descriptor);
    unlink(path.c_str());
  }
  return file;
}

bool syncStream(std::FILE* file, std::string& reason) {
  if (std::fflush(file) != 0 || std::ferror(file)) {
    reason = systemReason();
    return false;
  }
  return syncDescriptor(fileno(file), reason);
}

bool syncPath(const std::string& path, std::string& reason) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    reason = systemReason();
    return false;
  }
  const bool synced = syncDescriptor(descriptor, reason);
  close(descriptor);
  return synced;
}

bool replace(const std::string& from, const std::string& to, std::string& reason) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = systemReason();
  return false;
}

void syncFolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

}  // namespace atomic_file

}  // namespace platform
