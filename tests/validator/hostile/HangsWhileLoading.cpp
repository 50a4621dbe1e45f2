// Fault: a library constructor that never returns (it waits for a signal
// that never comes, as one waiting for a licence server might).
#include <unistd.h>

#include "HostileSource.h"

const HostileHooks hostileHooks{"Hangs Loading", nullptr, nullptr, nullptr, nullptr};

namespace {

[[gnu::constructor]] void waitForever() {
  for (;;) ::pause();
}

}  // namespace
