/*
 * Opens a path for reading as a C stream and refuses what is not a regular file. The kind is
 * checked on the open descriptor, so it is that of the very file that will be read.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileKindPosix.h"
#include "platform/RegularFile.h"

namespace platform {

Result<OpenRegularFile> openRegularFile(const std::string& path) {
  // Without blocking: opening a FIFO would wait for a writer.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return fail(std::strerror(errno));
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return fail(std::string("it is ") + fileKindOf(status.st_mode) + ", not a regular file");
  }
  // The stream's reads should block as usual, so the flag needed for opening is cleared.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  // On success the stream owns the descriptor; on failure it is still ours to close.
  std::FILE* file = fdopen(descriptor, "rb");
  if (file == nullptr) {
    Failure failed = fail(std::strerror(errno));
    close(descriptor);
    return failed;
  }
  return OpenRegularFile{file, static_cast<long long>(status.st_size)};
}

}  // namespace platform
