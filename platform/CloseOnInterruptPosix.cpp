#include "platform/CloseOnInterrupt.h"

#include <atomic>
#include <csignal>

namespace platform {

namespace {

// A signal handler can reach nothing else; lock-free, so the handler may set it.
std::atomic<int> interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

using Handler = void (*)(int);
Handler earlierInterrupt = SIG_DFL;
Handler earlierTerminate = SIG_DFL;

void noteInterrupt(int signal) {
  interrupted.store(signal);
  std::signal(signal, SIG_DFL);  // a second one ends the process
}

}  // namespace

CloseOnInterrupt::CloseOnInterrupt() {
  interrupted.store(0);
  earlierInterrupt = std::signal(SIGINT, noteInterrupt);
  earlierTerminate = std::signal(SIGTERM, noteInterrupt);
}

CloseOnInterrupt::~CloseOnInterrupt() {
  std::signal(SIGINT, earlierInterrupt == SIG_ERR ? SIG_DFL : earlierInterrupt);
  std::signal(SIGTERM, earlierTerminate == SIG_ERR ? SIG_DFL : earlierTerminate);
}

bool CloseOnInterrupt::requested() const { return interrupted.load() != 0; }

int CloseOnInterrupt::signalNumber() const { return interrupted.load(); }

}  // namespace platform
