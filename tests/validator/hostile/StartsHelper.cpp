// Fault: a helper process (a crash reporter, a licence helper) started from
// the library's constructor (HELPER_AT_LOAD) or from code 18, holding the
// standard output and every other descriptor it inherited, and never
// stopped. HELPER_DETACH: 0 a plain fork, 1 setsid() in the helper, 2 the
// helper made with daemon() from a child of its own. HELPER_THEN_SPIN: the
// frames never return either (for an interruption while the helper runs).
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "HostileSource.h"

namespace {

[[noreturn]] void beAHelper() {
  ::prctl(PR_SET_NAME, "licence-helper", 0, 0, 0);
  for (;;) ::pause();
}

void startHelper() {
  const pid_t child = ::fork();
  if (child != 0) {
    // With daemon() the child ends at once, its helper left behind.
    if (HELPER_DETACH == 2 && child > 0) ::waitpid(child, nullptr, 0);
    return;
  }
  if (HELPER_DETACH == 1) ::setsid();
  if (HELPER_DETACH == 2 && ::daemon(1, 1) != 0) ::_exit(1);
  beAHelper();
}

#if HELPER_AT_LOAD
[[gnu::constructor]] void startAtLoad() { startHelper(); }
#endif

void spin() {
  for (volatile unsigned long turns = 0;; turns = turns + 1) {
  }
}

}  // namespace

const HostileHooks hostileHooks{"Starts a Helper", HELPER_AT_LOAD ? nullptr : startHelper,
                                HELPER_THEN_SPIN ? spin : nullptr, nullptr, nullptr};
