/*
 * Runs another program as a child process fed through a pipe on its standard input, with its
 * standard output and error captured in memory on request. start() makes the pipes, spawns the
 * child and starts a reader thread for each captured output; write() then feeds the child, and
 * finish() closes the pipe, waits and collects the texts. stop() kills the child first and then
 * goes through the same finish(). While a started object lives, SIGPIPE is ignored in the whole
 * process.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "InterruptCleanup.h"
#include "PipedProcess.h"

extern char** environ;

namespace {

// A pipe that a child writes one of its outputs into, read to its end by a
// thread of its own so that the child never waits on a full pipe.
class CapturePipe {
 public:
  ~CapturePipe() {
    // The read end is closed last because the reader thread still uses it; the join waits until
    // the child's side is closed.
    closeWriteEnd();
    if (reader.joinable()) reader.join();
    closeReadEnd();
  }

  bool open(std::string& reason) {
    // Close-on-exec keeps both ends out of the child; only the copy that dup2 makes for it
    // survives the exec.
    if (pipe2(ends, O_CLOEXEC) != 0) {
      reason = std::strerror(errno);
      return false;
    }
    used = true;
    return true;
  }
  bool isUsed() const { return used; }
  int writeEnd() const { return ends[1]; }

  // After the child has started with its copy of the write end.
  void startReading() {
    // The reader sees the end of the data only when no write end is open, so this process must
    // give up its own.
    closeWriteEnd();
    // The thread never takes the interruption signals: their handler runs on the main thread.
    const InterruptsHeldBack heldBack;
    reader = std::thread([this] {
      char buffer[4096];
      for (;;) {
        const ssize_t count = read(ends[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        text.append(buffer, static_cast<size_t>(count));
      }
    });
  }

  // Everything the child wrote, once it has ended.
  std::string contents() {
    if (reader.joinable()) reader.join();
    closeReadEnd();
    return text;
  }

 private:
  void closeWriteEnd() {
    if (ends[1] >= 0) close(ends[1]);
    ends[1] = -1;
  }
  void closeReadEnd() {
    if (ends[0] >= 0) close(ends[0]);
    ends[0] = -1;
  }

  // -1 marks an end as closed, which lets the close functions run more than once.
  int ends[2] = {-1, -1};
  bool used = false;
  std::thread reader;
  std::string text;
};

}  // namespace

struct PipedProcess::Handles {
  pid_t child = -1;
  int pipeToChild = -1;
  // A write into the pipe of a program that has stopped must fail, not end this process.
  struct sigaction previousSigpipe {};
  std::unique_ptr<StopOnInterrupt> stopOnInterrupt;
  CapturePipe output;
  CapturePipe errors;
};

std::string findProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::string();
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + name;
    struct stat info {};
    // Folders can pass the execute test too, so the candidate must also be a regular file.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::string();
}

std::unique_ptr<PipedProcess> PipedProcess::start(const std::string& name,
                                                  const std::vector<std::string>& arguments,
                                                  std::string& error, CapturedOutputs captured) {
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  auto handles = std::make_unique<Handles>();
  std::string reason;
  if ((captured.output && !handles->output.open(reason)) || (captured.errors && !handles->errors.open(reason))) {
    error = "cannot make a pipe for the messages of " + name + ": " + reason;
    return nullptr;
  }
  int pipeEnds[2];
  // Were the write end to reach the child, it would hold its own input open and never read an end
  // of file.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    error = "cannot make a pipe to " + name + ": " + std::strerror(errno);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  if (captured.output) posix_spawn_file_actions_adddup2(&actions, handles->output.writeEnd(), STDOUT_FILENO);
  if (captured.errors) posix_spawn_file_actions_adddup2(&actions, handles->errors.writeEnd(), STDERR_FILENO);
  pid_t child = 0;
  int spawned = 0;
  {
    // Started and registered together: an interruption in between finds it registered.
    const InterruptsHeldBack heldBack;
    // No PATH search happens here, so arguments must not be empty and its first entry must be a
    // path. The error comes back as the result, not in errno.
    spawned = posix_spawn(&child, arguments[0].c_str(), &actions, nullptr, argv.data(), environ);
    if (spawned == 0) handles->stopOnInterrupt = std::make_unique<StopOnInterrupt>(child);
  }
  posix_spawn_file_actions_destroy(&actions);
  // With no read end left here, a write after the child has ended fails instead of filling the
  // pipe.
  close(pipeEnds[0]);
  if (spawned != 0) {
    close(pipeEnds[1]);
    error = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
    return nullptr;
  }
  if (captured.output) handles->output.startReading();
  if (captured.errors) handles->errors.startReading();
  handles->child = child;
  handles->pipeToChild = pipeEnds[1];
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Set only after the spawn, since a child inherits ignored signals; the destructor puts the old
  // handling back.
  sigaction(SIGPIPE, &ignore, &handles->previousSigpipe);
  return std::unique_ptr<PipedProcess>(new PipedProcess(name, std::move(handles)));
}

PipedProcess::PipedProcess(std::string name, std::unique_ptr<Handles> handles)
    : name(std::move(name)), handles(std::move(handles)) {}

PipedProcess::~PipedProcess() {
  std::string ignored;
  if (handles->child > 0) finish(ignored);
  sigaction(SIGPIPE, &handles->previousSigpipe, nullptr);
}

bool PipedProcess::write(const uint8_t* data, size_t size) {
  while (size > 0) {
    // A pipe may take only part: of 100000 bytes with 65536 taken, the loop goes on with the other
    // 34464.
    const ssize_t written = ::write(handles->pipeToChild, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

void PipedProcess::stop() {
  // After finish() the child is -1, and kill() with -1 would signal every process it may reach.
  if (handles->child > 0) kill(handles->child, SIGKILL);
  std::string ignored;
  finish(ignored);
}

bool PipedProcess::finish(std::string& error) {
  // Closing comes before the wait: a child that reads to the end of its input would otherwise
  // never exit.
  if (handles->pipeToChild >= 0) {
    close(handles->pipeToChild);
    handles->pipeToChild = -1;
  }
  // A repeated call returns true and leaves error alone, even when the first one reported a
  // failure.
  if (handles->child <= 0) return true;
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(handles->child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // Once waited for, the process number may be reused, so the registration and the stored number
  // are both dropped.
  handles->stopOnInterrupt.reset();
  handles->child = -1;
  outputText = handles->output.contents();
  errorText = handles->errors.contents();
  if (waited < 0) {
    error = "lost track of " + name + ": " + std::strerror(errno);
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  const std::string said = messageLines(errorText);
  const bool errorsCaptured = handles->errors.isUsed();
  // Captured messages follow the status, as in "NAME failed with status 1: ..."; without capture
  // the text points to what the child printed itself.
  const std::string messages = !said.empty() ? ": " + said : errorsCaptured ? "" : " (see its messages above)";
  error = WIFEXITED(status) ? name + " failed with status " + std::to_string(WEXITSTATUS(status)) + messages
                            : name + " was killed by signal " + std::to_string(WTERMSIG(status));
  return false;
}
