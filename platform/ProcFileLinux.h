// A small file of /proc read whole with the system's calls: empty when it
// cannot be read (the process or thread it describes may have ended
// meanwhile, which a C++ stream reports by throwing).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

inline std::string readProcFile(const std::string& path) {
  std::string text;
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return text;
  char buffer[1024];
  for (ssize_t count; (count = ::read(file, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR);)
    if (count > 0) text.append(buffer, static_cast<size_t>(count));
  ::close(file);
  return text;
}

// Its first line, without the line break ("" when it cannot be read).
inline std::string readProcLine(const std::string& path) {
  const std::string text = readProcFile(path);
  return text.substr(0, text.find('\n'));
}

}  // namespace platform
