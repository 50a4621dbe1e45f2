// Reading a file that must be a regular one: a FIFO, a device or a socket
// given where a file is read (a picture to compare, an input picture) is
// refused at once, where opening it would wait for a writer or read without end.
#pragma once

#include <cstdio>
#include <string>

#include "platform/Result.h"

namespace platform {

// A regular file open for reading, binary, and its size; the caller closes it.
struct OpenRegularFile {
  std::FILE* stream = nullptr;
  long long bytes = 0;
};

// Opens `path` (a link is followed) when it is a regular file; otherwise a
// one-line reason ("it is a FIFO, not a regular file", the system's reason for
// a missing file).
Result<OpenRegularFile> openRegularFile(const std::string& path);

}  // namespace platform
