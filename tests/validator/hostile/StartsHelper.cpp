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

// Names itself as a started program would be named, says so, and waits forever.
[[noreturn]] void beAHelper(int ready) {
  ::prctl(PR_SET_NAME, "licence-helper", 0, 0, 0);
  const char named = 1;
  if (::write(ready, &named, 1) < 0) ::_exit(1);
  ::close(ready);
  for (;;) ::pause();
}

void startHelper() {
  int ready[2];
  if (::pipe(ready) != 0) return;
  const pid_t child = ::fork();
  if (child != 0) {
    ::close(ready[1]);
    // With daemon() the child ends at once, its helper left behind.
    if (HELPER_DETACH == 2 && child > 0) ::waitpid(child, nullptr, 0);
    char named = 0;
    if (child > 0 && ::read(ready[0], &named, 1) < 0) named = 0;
    ::close(ready[0]);
    return;
  }
  ::close(ready[0]);
  if (HELPER_DETACH == 1) ::setsid();
  if (HELPER_DETACH == 2 && ::daemon(1, 1) != 0) ::_exit(1);
  beAHelper(ready[1]);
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
