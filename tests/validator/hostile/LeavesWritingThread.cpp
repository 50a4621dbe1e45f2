// Fault: code 18 starts a thread that writes to the standard output, bytes
// of every kind, and nothing ever stops it: it goes on after 19 and 2.
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "HostileSource.h"

namespace {

void startWriter() {
  std::thread writer([] {
    for (;;) {
      static const char line[] = "still writing \x1b[31m\0\xff\n";
      if (::write(STDOUT_FILENO, line, sizeof line - 1) < 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  ::pthread_setname_np(writer.native_handle(), "stray-writer");
  writer.detach();
}

}  // namespace

const HostileHooks hostileHooks{"Leaves a Thread", startWriter, nullptr, nullptr, nullptr};
