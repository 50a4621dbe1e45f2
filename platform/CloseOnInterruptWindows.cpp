// The console calls its handlers on a thread of its own, the one registered
// last first, until one answers TRUE. The interruption's clean-up handler is
// registered before this one, so that this one is asked first: it answers the
// first Ctrl+C or Ctrl+Break and passes on the second, and the closing of the
// console, to the clean-up, which ends the process.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "InterruptTable.h"
#include "platform/CloseOnInterrupt.h"

namespace platform {

namespace {

std::atomic<int> interrupted{0};

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  int none = 0;
  return interrupted.compare_exchange_strong(none, SIGINT) ? TRUE : FALSE;
}

}  // namespace

CloseOnInterrupt::CloseOnInterrupt() {
  interrupted.store(0);
  // Registers the clean-up's handler now, if it is not yet, before this one.
  interrupt_cleanup::setReport(nullptr);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

CloseOnInterrupt::~CloseOnInterrupt() { SetConsoleCtrlHandler(onConsoleEvent, FALSE); }

bool CloseOnInterrupt::requested() const { return interrupted.load() != 0; }

int CloseOnInterrupt::signalNumber() const { return interrupted.load(); }

}  // namespace platform
