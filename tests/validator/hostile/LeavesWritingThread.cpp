// Fault: code 18 starts a thread that writes to the standard output, bytes
// of every kind, and nothing ever stops it: it goes on after 19 and 2.
// Code 18 returns once the thread has written its first line, so that what a
// report shows of the output does not hang on when a loaded machine first
// runs the thread.
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "HostileSource.h"

namespace {

void startWriter() {
  auto firstLine = std::make_shared<std::promise<void>>();
  std::future<void> written = firstLine->get_future();
  std::thread writer([firstLine] {
    for (bool first = true;; first = false) {
      static const char line[] = "still writing \x1b[31m\0\xff\n";
      const bool wrote = ::write(STDOUT_FILENO, line, sizeof line - 1) >= 0;
      if (first) firstLine->set_value();
      if (!wrote) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  ::pthread_setname_np(writer.native_handle(), "stray-writer");
  writer.detach();
  written.wait_for(std::chrono::seconds(5));
}

}  // namespace

const HostileHooks hostileHooks{"Leaves a Thread", startWriter, nullptr, nullptr, nullptr};
