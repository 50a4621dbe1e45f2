#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "AtomicFilePlatform.h"
#include "FileKindPosix.h"

namespace platform {

namespace atomic_file {

namespace {

Failure systemReason() { return fail(std::strerror(errno)); }

// fsync where the file system keeps no such promise (some pipes and special
// files) says EINVAL: nothing more can be done there.
Result<> syncDescriptor(int descriptor) {
  if (fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP) return {};
  return systemReason();
}

// A write past the file size limit (ulimit -f) raises SIGXFSZ, which would
// end the tool at once and leave the temporary file; ignored (where nobody
// chose otherwise), the write fails with EFBIG as on a full disk, and is
// reported. ffmpeg, started after this, inherits it.
void reportFileSizeLimitAsAnError() {
  static std::once_flag done;
  std::call_once(done, [] {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
  });
}

}  // namespace

Result<> isReplaceable(const std::string& path) {
  struct stat existing {};
  if (stat(path.c_str(), &existing) != 0 || S_ISREG(existing.st_mode)) return {};
  return fail(std::string("it is ") + fileKindOf(existing.st_mode) +
              ", and the tool writes only regular files (each whole under a new name, then renamed into place)");
}

Result<std::FILE*> createNew(const std::string& path, const std::string& likeFile) {
  reportFileSizeLimitAsAnError();
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0)
    return fail(errno == EEXIST ? FailureKind::NameTaken : FailureKind::Failed, std::strerror(errno));
  // A file that replaces another keeps its permissions (the rest of the mode
  // comes from the umask as for any new file), and its owner and group where
  // the process may give them (as root; another user keeps the file as its
  // own). The owner first: a change of owner clears the set-user-ID bits.
  struct stat existing {};
  if (stat(likeFile.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    if (fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
      // Not allowed: the new file stays the process's own.
    }
    fchmod(descriptor, existing.st_mode & 07777);
  }
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    Failure failed = systemReason();
    close(descriptor);
    unlink(path.c_str());
    return failed;
  }
  return file;
}

Result<> syncStream(std::FILE* file) {
  if (std::fflush(file) != 0 || std::ferror(file)) return systemReason();
  return syncDescriptor(fileno(file));
}

Result<> syncPath(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return systemReason();
  Result<> synced = syncDescriptor(descriptor);
  close(descriptor);
  return synced;
}

Result<> replace(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  return systemReason();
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
