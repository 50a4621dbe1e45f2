/*
 * Carries out pipes, process start, waiting and killing with POSIX calls. Pipe ends and processes
 * share one handle type, holding a descriptor or a process id, and a reset value marks those
 * already closed or collected. Calls that a signal cuts short are repeated, so callers see only
 * success, the end, or a real failure.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "PipedProcessPlatform.h"

extern char** environ;

namespace piped_process {

const char pathSeparator = ':';
const char programSuffix[] = "";

bool isProgram(const std::string& path) {
  struct stat info {};
  // Folders usually pass the X_OK test as well, hence the check for a regular file.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool makePipe(Handle& readEnd, Handle& writeEnd, std::string& reason) {
  int ends[2];
  // Close-on-exec keeps these ends out of the child. Otherwise it would inherit the write end of
  // its own input and never see that input end.
  if (pipe2(ends, O_CLOEXEC) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  readEnd = ends[0];
  writeEnd = ends[1];
  return true;
}

void closePipeEnd(Handle& end) {
  if (end != noHandle) close(static_cast<int>(end));
  // Resetting makes a second call harmless; closing the same number twice could hit a descriptor
  // opened since.
  end = noHandle;
}

size_t readSome(Handle readEnd, char* buffer, size_t size) {
  for (;;) {
    const ssize_t count = read(static_cast<int>(readEnd), buffer, size);
    if (count < 0 && errno == EINTR) continue;
    // The end of the pipe and an error both give 0.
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

Handle spawn(const std::vector<std::string>& arguments, Handle input, Handle output, Handle errors,
             std::string& reason) {
  // argv needs writable strings, and its pointers lead into these copies, so they must stay
  // unchanged until the spawn returns.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate does not carry close-on-exec, so it survives into the program while the original
  // end is closed.
  posix_spawn_file_actions_adddup2(&actions, static_cast<int>(input), STDIN_FILENO);
  if (output != noHandle) posix_spawn_file_actions_adddup2(&actions, static_cast<int>(output), STDOUT_FILENO);
  if (errors != noHandle) posix_spawn_file_actions_adddup2(&actions, static_cast<int>(errors), STDERR_FILENO);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, arguments[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // posix_spawn returns its error number, so errno is not consulted.
    reason = std::strerror(spawned);
    return noHandle;
  }
  return child;
}

bool waitForEnd(Handle process, Ending& ending, std::string& reason) {
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(static_cast<pid_t>(process), &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // An exit with 3 sets the status to 3; a death by SIGKILL sets only the signal.
  if (WIFEXITED(status)) ending.status = static_cast<unsigned long>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
  return true;
}

void release(Handle& process) { process = noHandle; }  // waitpid has taken it

// SIGKILL cannot be caught or ignored, but the process still has to be collected by waitForEnd.
void terminate(Handle process) { kill(static_cast<pid_t>(process), SIGKILL); }

struct BrokenPipesFail::Saved {
  struct sigaction previous {};
};

BrokenPipesFail::BrokenPipesFail() : saved(std::make_unique<Saved>()) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // With SIGPIPE ignored, writing to a pipe nobody reads fails with EPIPE, so writeSome returns 0
  // instead of the signal ending this process. The setting is process-wide; the destructor
  // restores the saved one, so overlapping objects must end in reverse order.
  sigaction(SIGPIPE, &ignore, &saved->previous);
}

BrokenPipesFail::~BrokenPipesFail() { sigaction(SIGPIPE, &saved->previous, nullptr); }

}  // namespace piped_process
