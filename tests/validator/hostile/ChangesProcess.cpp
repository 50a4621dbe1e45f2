// Fault: code 18 changes what its host shares with it: the working folder
// (chdir to /), the environment (PATH unset) and the file-creation mask (0777).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "HostileSource.h"

namespace {

void changeTheProcess() {
  if (::chdir("/") != 0) return;
  ::unsetenv("PATH");
  ::umask(0777);
}

}  // namespace

const HostileHooks hostileHooks{"Changes Process", changeTheProcess, nullptr, nullptr, nullptr};
