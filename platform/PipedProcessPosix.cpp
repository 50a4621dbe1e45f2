/*
 * Runs a child program over pipes or a pseudo-terminal with POSIX calls, keeping descriptors and
 * process ids as Handle values. The ends come from makePipe or makeTerminal, spawn duplicates them
 * onto the child's standard streams, and this process reads, writes and polls its own ends.
 * endsWithin only looks at the child, waitForEnd takes its status, and release merely forgets the
 * id, so it belongs after waitForEnd. Reads, writes and waits cut short by a signal are repeated,
 * so an interruption is not taken for the end of a pipe.
 */
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "PipedProcessPlatform.h"
#include "platform/PipedProcess.h"

extern char** environ;

namespace platform {

namespace piped_process {

const char pathSeparator = ':';
const char programSuffix[] = "";

bool isProgram(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

Result<> makePipe(Handle& readEnd, Handle& writeEnd) {
  int ends[2];
  // Close-on-exec is set as the pipe is made, so a program started by another thread at that
  // moment cannot inherit an end and keep the pipe from ending.
  if (pipe2(ends, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  readEnd = ends[0];
  writeEnd = ends[1];
  return {};
}

void closePipeEnd(Handle& end) {
  if (end != noHandle) close(static_cast<int>(end));
  end = noHandle;
}

Result<> makeTerminal(Handle& controller, Handle& device) {
  // O_NOCTTY, here and on the device, keeps the terminal from becoming this process's controlling
  // terminal.
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // The device can be opened only after grantpt and unlockpt; a step that fails leaves the name
  // null and leads to the failure branch.
  const char* deviceName = terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0 ? ptsname(terminal)
                                                                                              : nullptr;
  const int opened = deviceName != nullptr ? open(deviceName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (opened < 0) {
    // The reason is taken before close, which may change errno.
    Failure failed = fail(std::strerror(errno));
    if (terminal >= 0) close(terminal);
    return failed;
  }
  controller = terminal;
  device = opened;
  return {};
}

bool waitForInput(Handle readEnd, int milliseconds) {
  // Only POLLIN is asked for, but poll reports a hang-up unasked, so the end of the pipe counts as
  // ready too.
  pollfd waited{static_cast<int>(readEnd), POLLIN, 0};
  for (;;) {
    const int ready = poll(&waited, 1, milliseconds);
    if (ready < 0 && errno == EINTR) continue;
    return ready != 0;  // on a failure too: the read tells it
  }
}

size_t readSome(Handle readEnd, char* buffer, size_t size) {
  for (;;) {
    const ssize_t count = read(static_cast<int>(readEnd), buffer, size);
    if (count < 0 && errno == EINTR) continue;
    return count > 0 ? static_cast<size_t>(count) : 0;
  }
}

size_t writeSome(Handle writeEnd, const uint8_t* data, size_t size) {
  for (;;) {
    const ssize_t written = write(static_cast<int>(writeEnd), data, size);
    if (written < 0 && errno == EINTR) continue;
    return written > 0 ? static_cast<size_t>(written) : 0;
  }
}

Result<Handle> spawn(const std::vector<std::string>& arguments, Handle input, Handle output, Handle errors) {
  // posix_spawn wants pointers to mutable characters and a null at the end; the copies own that
  // text and must outlive the call.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicates made by dup2 lose close-on-exec, so the child keeps these streams while the
  // original ends close when the program starts.
  posix_spawn_file_actions_adddup2(&actions, static_cast<int>(input), STDIN_FILENO);
  if (output != noHandle) posix_spawn_file_actions_adddup2(&actions, static_cast<int>(output), STDOUT_FILENO);
  if (errors != noHandle) posix_spawn_file_actions_adddup2(&actions, static_cast<int>(errors), STDERR_FILENO);
  // The program starts as programs expect to: no signal blocked (the caller
  // holds the interruptions back while it starts it) and SIGPIPE not ignored
  // (BrokenPipesFail ignores it here).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  // The same set serves twice: empty as the signal mask above, then with SIGPIPE as the signals
  // put back to their default. An ignored signal would otherwise stay ignored in the new program.
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, arguments[0].c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno.
  if (spawned != 0) return fail(std::strerror(spawned));
  return Handle{child};
}

Result<Ending> waitForEnd(Handle process) {
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(static_cast<pid_t>(process), &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) return fail(std::strerror(errno));
  Ending ending;
  // An exit with 3 gives status 3 and signal 0; an end by SIGKILL gives status 0 and signal 9.
  if (WIFEXITED(status)) ending.status = static_cast<unsigned long>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
  return ending;
}

bool endsWithin(Handle process, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // With WNOHANG, waitid also succeeds when nothing has ended and then leaves si_pid at 0, which
    // the zeroed info lets the test below tell apart. WNOWAIT leaves the status for waitForEnd.
    siginfo_t info{};
    const int answer = waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOHANG | WNOWAIT);
    if (answer < 0 && errno == EINTR) continue;
    if (answer < 0 || info.si_pid == static_cast<pid_t>(process)) return true;  // ended, or not ours to wait for
    // The deadline is tested after the look at the child, so 0 milliseconds still looks once.
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

unsigned long processIdOf(Handle process) { return static_cast<unsigned long>(process); }

void release(Handle& process) { process = noHandle; }  // waitpid has taken it

void terminate(Handle process) { kill(static_cast<pid_t>(process), SIGKILL); }

struct BrokenPipesFail::Saved {
  struct sigaction previous {};
};

BrokenPipesFail::BrokenPipesFail() : saved(std::make_unique<Saved>()) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // The handling of SIGPIPE belongs to the whole process, so objects that overlap must end in
  // reverse order to restore the right one.
  sigaction(SIGPIPE, &ignore, &saved->previous);
}

BrokenPipesFail::~BrokenPipesFail() { sigaction(SIGPIPE, &saved->previous, nullptr); }

}  // namespace piped_process

void PipedProcess::sendSignal(int number) {
  const piped_process::Handle process = processHandle();
  // noHandle is -1, and kill with -1 would signal every process this one may signal.
  if (process != piped_process::noHandle) kill(static_cast<pid_t>(process), number);
}

unsigned long thisProcessId() { return static_cast<unsigned long>(getpid()); }

}  // namespace platform
