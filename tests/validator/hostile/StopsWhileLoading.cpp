// Fault: a library constructor that stops its own process (SIGSTOP, as a
// plug-in waiting for a debugger to attach does).
#include <csignal>

#include "HostileSource.h"

const HostileHooks hostileHooks{"Stops Loading", nullptr, nullptr, nullptr, nullptr};

namespace {

[[gnu::constructor]] void stopHere() { std::raise(SIGSTOP); }

}  // namespace
