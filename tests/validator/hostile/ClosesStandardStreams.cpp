// Fault: code 18 closes the standard output and error (file descriptors 1 and 2).
#include <unistd.h>

#include "HostileSource.h"

namespace {

void closeStreams() {
  ::close(STDOUT_FILENO);
  ::close(STDERR_FILENO);
}

}  // namespace

const HostileHooks hostileHooks{"Closes Streams", closeStreams, nullptr, nullptr, nullptr};
