// Fault: a frame (code 17) that never returns and keeps its CPU busy.
#include "HostileSource.h"

namespace {

void spin() {
  for (volatile unsigned long turns = 0;; turns = turns + 1) {
  }
}

}  // namespace

const HostileHooks hostileHooks{"Spins in Frame", nullptr, spin, nullptr, nullptr};
