// The handler runs on the thread that receives the signal and may only make
// async-signal-safe calls: kill, waitpid, unlink, rmdir, write, nanosleep,
// pause, _exit (and open, read and close for the adopted children,
// LeftProcessesLinux.cpp). The table is atomic pointers and pids. Every
// registration is made on the tool's main thread. A signal sent to the
// process goes to any thread that does not hold it back (a GL driver's
// threads too), so the handler can run beside the main thread: it marks the
// clean-up as begun, waits for a step the main thread holds interrupts back
// for (InterruptsHeldBack) to end, and a later such step waits for the
// process to end. A second signal, on whichever thread it lands, waits for
// the first clean-up to end the process.
#include <pthread.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "InterruptTable.h"
#include "platform/InterruptCleanup.h"

namespace platform {

namespace {

using interrupt_cleanup::slotCount;

std::atomic<const char*> files[slotCount];
std::atomic<const char*> folders[slotCount];
std::atomic<pid_t> processes[slotCount];
std::atomic<const char*> report{nullptr};
std::atomic<const char*> exitCause{nullptr};
std::atomic<bool> lineOpen{false};
std::atomic<bool> cleanUpBegun{false};
std::atomic<int> stepsHeldBack{0};

constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : handledSignals) sigaddset(&set, signalNumber);
  return set;
}

[[noreturn]] void waitForTheEnd() {
  for (;;) pause();
}

// True for the one caller that does the clean-up, after any step held back
// on another thread has ended; every later caller waits for the process to end.
bool beginCleanUp() {
  if (cleanUpBegun.exchange(true)) return false;
  while (stepsHeldBack.load() > 0) {
    const timespec pauseLength{0, 1000000};
    nanosleep(&pauseLength, nullptr);
  }
  return true;
}

void writeAll(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    text += written;
    length -= static_cast<size_t>(written);
  }
}

size_t lengthOf(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Stops the programs, removes the files and then the folders left empty, and
// starts a line of its own when one is open.
void cleanUp() {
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
  for (std::atomic<const char*>& folder : folders) {
    const char* path = folder.exchange(nullptr);
    if (path != nullptr) rmdir(path);
  }
  if (lineOpen.load()) writeAll("\n", 1);
}

void onInterrupt(int signalNumber) {
  const int savedErrno = errno;
  if (!beginCleanUp()) waitForTheEnd();
  cleanUp();
  if (const char* line = report.load()) writeAll(line, lengthOf(line));
  errno = savedErrno;
  _exit(128 + signalNumber);
}

// At exit while an ExitIsFailure lives: its cause, then what the report says was kept.
void onExit() {
  const char* cause = exitCause.load();
  if (cause == nullptr) return;
  const sigset_t handled = handledSet();
  pthread_sigmask(SIG_BLOCK, &handled, nullptr);
  if (!beginCleanUp()) waitForTheEnd();
  cleanUp();
  writeAll(cause, lengthOf(cause));
  const char* kept = report.load();
  while (kept != nullptr && *kept != '\0' && !(kept[0] == ';' && kept[1] == ' ')) ++kept;
  if (kept != nullptr && *kept != '\0')
    writeAll(kept, lengthOf(kept));
  else
    writeAll("\n", 1);
  _exit(1);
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
    // The handler stays for a second signal, which then waits for the first's clean-up.
    action.sa_flags = SA_RESTART;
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
  const sigset_t held = handledSet();
  pthread_sigmask(SIG_BLOCK, &held, &saved->mask);
  stepsHeldBack.fetch_add(1);
  // A clean-up begun on another thread ends the process; this step must not begin.
  if (cleanUpBegun.load()) {
    stepsHeldBack.fetch_sub(1);
    waitForTheEnd();
  }
}

InterruptsHeldBack::~InterruptsHeldBack() {
  stepsHeldBack.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &saved->mask, nullptr);
}

namespace interrupt_cleanup {

int addFile(const char* path) { return addTo(files, path); }
void removeFile(int slot) { files[slot].store(nullptr); }
int addFolder(const char* path) { return addTo(folders, path); }
void removeFolder(int slot) { folders[slot].store(nullptr); }
int addProcess(std::intptr_t process) { return addTo(processes, static_cast<pid_t>(process)); }
void removeProcess(int slot) { processes[slot].store(0); }
void setReport(const char* line) {
  installHandlerOnce();
  report.store(line);
}
void setLineOpen(bool open) { lineOpen.store(open); }
void setExitCause(const char* cause) {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(onExit); });
  exitCause.store(cause);
}

}  // namespace interrupt_cleanup

}  // namespace platform
