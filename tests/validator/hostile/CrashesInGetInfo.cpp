// Fault: plugMain(0, get info) crashes (SIGSEGV).
#include <csignal>

#include "HostileSource.h"

namespace {

void crash() { std::raise(SIGSEGV); }

}  // namespace

const HostileHooks hostileHooks{"Crashes in 0", nullptr, nullptr, nullptr, crash};
