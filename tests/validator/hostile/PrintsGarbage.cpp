// Fault: code 18 writes 50 MiB to its standard output, among it control
// bytes, ESC sequences that would clear a terminal, NUL bytes and bytes that
// are not UTF-8.
#include <unistd.h>

#include <string>

#include "HostileSource.h"

namespace {

void writeAll(int fd, const std::string& text) {
  for (size_t written = 0; written < text.size();) {
    const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
    if (count <= 0) return;
    written += static_cast<size_t>(count);
  }
}

void printGarbage() {
  static const char bytes[] =
      "before NUL\0after NUL \x1b[2J\x1b[H\x07\x08\r\x7f\x01\x1f \xff\xfe\xc3\x28 \xe9t\xe9 \xed\xa0\x80 \xc2\x9b\n";
  const std::string garbage(bytes, sizeof bytes - 1);
  writeAll(STDOUT_FILENO, garbage);
  const std::string block(1024 * 1024, 'x');
  for (int mebibyte = 0; mebibyte < 50; ++mebibyte) writeAll(STDOUT_FILENO, block);
  writeAll(STDOUT_FILENO, "\n" + garbage);
  writeAll(STDERR_FILENO, garbage);
}

}  // namespace

const HostileHooks hostileHooks{"Prints Garbage", printGarbage, nullptr, nullptr, nullptr};
