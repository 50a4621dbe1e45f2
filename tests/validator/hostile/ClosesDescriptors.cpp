// Fault: code 18 closes every file descriptor from 3 up, those it did not
// open among them (as a daemon's start-up code might).
#include <unistd.h>

#include "HostileSource.h"

namespace {

void closeFrom3() {
  for (int fd = 3; fd < 4096; ++fd) ::close(fd);
}

}  // namespace

const HostileHooks hostileHooks{"Closes Fds", closeFrom3, nullptr, nullptr, nullptr};
