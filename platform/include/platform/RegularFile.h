// Reading a file that must be a regular one: a FIFO, a device or a socket
// given where a file is read (a picture to compare, an input picture) is
// refused at once, where opening it would wait for a writer or read without end.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Opens `path` (a link is followed) for reading, binary, when it is a regular
// file; its size in `bytes`. Null and a one-line reason in `reason` ("it is a
// FIFO, not a regular file", the system's reason for a missing file) otherwise.
std::FILE* openRegularFile(const std::string& path, long long& bytes, std::string& reason);

}  // namespace platform
