#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileKindPosix.h"
#include "platform/RegularFile.h"

namespace platform {

std::FILE* openRegularFile(const std::string& path, long long& bytes, std::string& reason) {
  // Without blocking: opening a FIFO would wait for a writer.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    reason = std::string("it is ") + fileKindOf(status.st_mode) + ", not a regular file";
    close(descriptor);
    return nullptr;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(descriptor, "rb");
  if (file == nullptr) {
    reason = std::strerror(errno);
    close(descriptor);
    return nullptr;
  }
  bytes = static_cast<long long>(status.st_size);
  return file;
}

}  // namespace platform
