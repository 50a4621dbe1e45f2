// The handler runs on the thread that receives the signal and may only make
// async-signal-safe calls: kill, waitpid, unlink, write, _exit (and open,
// read and close for the adopted children, LeftProcessesLinux.cpp). The table
// is atomic pointers and pids. Every registration is made on the tool's main
// thread, and the threads the tool starts block these signals
// (InterruptsHeldBack), so the handler never runs while the thread
// that owns an entry is halfway through removing it.
#include <pthread.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "InterruptTable.h"
#include "platform/InterruptCleanup.h"

namespace platform {

namespace {

using interrupt_cleanup::slotCount;

std::atomic<const char*> files[slotCount];
std::atomic<pid_t> processes[slotCount];
std::atomic<const char*> report{nullptr};
std::atomic<bool> lineOpen{false};

constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onInterrupt(int signalNumber) {
  const int savedErrno = errno;
  for (std::atomic<pid_t>& process : processes) {
    const pid_t pid = process.exchange(0);
    if (pid == 0) continue;  // a negative one is a process group: kill and waitpid take it so
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  interrupt_cleanup::endAdoptedChildren();
  for (std::atomic<const char*>& file : files) {
    const char* path = file.exchange(nullptr);
    if (path != nullptr) unlink(path);
  }
  if (lineOpen.load()) {
    while (write(STDERR_FILENO, "\n", 1) < 0 && errno == EINTR) {
    }
  }
  if (const char* line = report.load()) {
    size_t length = 0;
    while (line[length] != '\0') ++length;
    while (length > 0) {
      const ssize_t written = write(STDERR_FILENO, line, length);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      line += written;
      length -= static_cast<size_t>(written);
    }
  }
  errno = savedErrno;
  _exit(128 + signalNumber);
}

// Installs the handler for each signal that has its default action; one that
// is ignored (nohup) stays ignored.
void installHandler() {
  for (int signalNumber : handledSignals) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (int other : handledSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
  }
}

void installHandlerOnce() {
  static std::once_flag installed;
  std::call_once(installed, installHandler);
}

template <typename T, typename Value>
int addTo(std::atomic<T> (&table)[slotCount], Value value) {
  installHandlerOnce();
  for (int slot = 0; slot < slotCount; ++slot) {
    T empty{};
    if (table[slot].compare_exchange_strong(empty, value)) return slot;
  }
  return -1;
}

}  // namespace

struct InterruptsHeldBack::SavedMask {
  sigset_t mask;
};

InterruptsHeldBack::InterruptsHeldBack() : saved(std::make_unique<SavedMask>()) {
  sigset_t held;
  sigemptyset(&held);
  for (int signalNumber : handledSignals) sigaddset(&held, signalNumber);
  pthread_sigmask(SIG_BLOCK, &held, &saved->mask);
}

InterruptsHeldBack::~InterruptsHeldBack() { pthread_sigmask(SIG_SETMASK, &saved->mask, nullptr); }

namespace interrupt_cleanup {

int addFile(const char* path) { return addTo(files, path); }
void removeFile(int slot) { files[slot].store(nullptr); }
int addProcess(std::intptr_t process) { return addTo(processes, static_cast<pid_t>(process)); }
void removeProcess(int slot) { processes[slot].store(0); }
void setReport(const char* line) {
  installHandlerOnce();
  report.store(line);
}
void setLineOpen(bool open) { lineOpen.store(open); }

}  // namespace interrupt_cleanup

}  // namespace platform
