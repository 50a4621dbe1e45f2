#include "BackgroundTool.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace {

// How long waitFor and interrupt wait.
constexpr auto patience = std::chrono::seconds(60);

std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (changes.count(name) == 0) result.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (value) result.push_back(name + "=" + *value);
  return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

void closeIfOpen(int& descriptor) {
  if (descriptor >= 0) close(descriptor);
  descriptor = -1;
}

// Whether `child` has ended, without reaping it.
bool hasEnded(pid_t child) {
  siginfo_t info{};
  return waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

}  // namespace

int countOf(const std::string& within, const std::string& text) {
  int count = 0;
  for (size_t at = within.find(text); at != std::string::npos; at = within.find(text, at + text.size())) ++count;
  return count;
}

BackgroundTool::BackgroundTool(const std::vector<std::string>& arguments, const ToolStart& start) {
  // Everything the child needs is made before it is forked: after fork() it
  // calls only what is safe in a copy of a process with threads.
  std::vector<std::string> argv = concatenated({TESSALOQUIN_TOOL}, arguments);
  std::vector<std::string> environment = environmentWith(start.environment);
  auto argvPointers = pointersTo(argv);
  auto environmentPointers = pointersTo(environment);
  int outEnds[2] = {-1, -1};
  int errEnds[2] = {-1, -1};
  if (start.onTerminal) {
    child = forkpty(&errPipe, nullptr, nullptr, nullptr);
  } else if (pipe2(outEnds, O_CLOEXEC) == 0 && pipe2(errEnds, O_CLOEXEC) == 0) {
    child = fork();
  }
  if (child == 0) {
    if (!start.onTerminal) {
      dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
      dup2(outEnds[1], STDOUT_FILENO);
      dup2(errEnds[1], STDERR_FILENO);
    }
    if (start.fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(start.fileSizeLimit), static_cast<rlim_t>(start.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);
    }
    execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
    _exit(127);
  }
  closeIfOpen(outEnds[1]);
  closeIfOpen(errEnds[1]);
  if (child < 0) {
    closeIfOpen(outEnds[0]);
    closeIfOpen(errEnds[0]);
    closeIfOpen(errPipe);
    ended = true;
    return;
  }
  if (start.onTerminal) {
    fcntl(errPipe, F_SETFD, FD_CLOEXEC);  // not for the tools started after this one
  } else {
    outPipe = outEnds[0];
    errPipe = errEnds[0];
  }
  reader = std::thread(&BackgroundTool::collect, this);
}

BackgroundTool::~BackgroundTool() {
  {
    const std::lock_guard<std::mutex> guard(lock);
    if (!ended) kill(child, SIGKILL);
  }
  if (reader.joinable()) reader.join();
}

// The reader thread: takes in what the tool writes until both pipes are at
// their end, or, once the tool has ended, what is left in them (a program it
// started may still hold them open); then reaps the tool.
void BackgroundTool::collect() {
  pollfd pipes[2] = {{outPipe, POLLIN, 0}, {errPipe, POLLIN, 0}};  // poll passes over a -1
  std::string* texts[2] = {&outText, &errText};
  int open = (outPipe >= 0 ? 1 : 0) + (errPipe >= 0 ? 1 : 0);
  bool toolEnded = false;
  while (open > 0) {
    toolEnded = toolEnded || hasEnded(child);
    const int ready = poll(pipes, 2, toolEnded ? 0 : 20);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (ready == 0 && toolEnded)) break;
    for (int i = 0; i < 2; ++i) {
      if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = read(pipes[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        const std::lock_guard<std::mutex> guard(lock);
        texts[i]->append(buffer, static_cast<size_t>(count));
        changed.notify_all();
      } else if (count == 0 || errno != EINTR) {  // the end (EIO on a terminal)
        closeIfOpen(pipes[i].fd);
        --open;
      }
    }
  }
  for (pollfd& pipe : pipes) closeIfOpen(pipe.fd);
  siginfo_t info{};
  while (waitid(P_PID, child, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  // Reaped under the lock, so that sendSignal never reaches a later process with the same id.
  const std::lock_guard<std::mutex> guard(lock);
  while (waitpid(child, &exitStatus, 0) < 0 && errno == EINTR) {
  }
  ended = true;
  changed.notify_all();
}

bool BackgroundTool::running() const {
  const std::lock_guard<std::mutex> guard(lock);
  return !ended;
}

std::string BackgroundTool::out() const {
  const std::lock_guard<std::mutex> guard(lock);
  return outText;
}

std::string BackgroundTool::err() const {
  const std::lock_guard<std::mutex> guard(lock);
  return errText;
}

bool BackgroundTool::waitFor(const std::string& written, const std::string& text, int times) {
  std::unique_lock<std::mutex> guard(lock);
  changed.wait_for(guard, patience, [&] { return ended || countOf(written, text) >= times; });
  return countOf(written, text) >= times;
}

bool BackgroundTool::waitForOutput(const std::string& text, int times) { return waitFor(outText, text, times); }

bool BackgroundTool::waitForError(const std::string& text, int times) { return waitFor(errText, text, times); }

void BackgroundTool::sendSignal(int signal) {
  const std::lock_guard<std::mutex> guard(lock);
  if (!ended) kill(child, signal);
}

ToolResult BackgroundTool::resultSoFar() const {
  ToolResult result;
  result.out = outText;
  result.err = errText;
  if (ended && child > 0) {
    result.exitCode = WIFEXITED(exitStatus) ? WEXITSTATUS(exitStatus) : -1;
    if (WIFSIGNALED(exitStatus)) result.signal = WTERMSIG(exitStatus);
  }
  return result;
}

ToolResult BackgroundTool::wait() {
  std::unique_lock<std::mutex> guard(lock);
  changed.wait(guard, [this] { return ended; });
  return resultSoFar();
}

ToolResult BackgroundTool::interrupt() {
  sendSignal(SIGINT);
  std::unique_lock<std::mutex> guard(lock);
  changed.wait_for(guard, patience, [this] { return ended; });
  return resultSoFar();
}
