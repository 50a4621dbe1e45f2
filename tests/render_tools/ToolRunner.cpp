#include "ToolRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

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

}  // namespace

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

namespace {

// Reads both pipes until each is at its end, so that neither side waits on the other.
void readBoth(int outPipe, int errPipe, std::string& out, std::string& err) {
  pollfd pipes[2] = {{outPipe, POLLIN, 0}, {errPipe, POLLIN, 0}};
  std::string* texts[2] = {&out, &err};
  int open = 2;
  while (open > 0) {
    if (poll(pipes, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = read(pipes[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        texts[i]->append(buffer, static_cast<size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        close(pipes[i].fd);
        pipes[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

RunningTool::RunningTool(const std::vector<std::string>& arguments) : RunningTool(arguments, -1, {}) {}

RunningTool::RunningTool(const std::vector<std::string>& arguments, long fileSizeLimit,
                         const EnvironmentChanges& changes) {
  std::vector<std::string> argv = {TESSALOQUIN_TOOL};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = environmentWith(changes);
  auto argvPointers = pointersTo(argv);
  auto environmentPointers = pointersTo(environment);
  int outEnds[2];
  int errEnds[2];
  if (pipe2(outEnds, O_CLOEXEC) != 0) return;
  if (pipe2(errEnds, O_CLOEXEC) != 0) {
    close(outEnds[0]);
    close(outEnds[1]);
    return;
  }
  child = fork();
  if (child == 0) {
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(outEnds[1], STDOUT_FILENO);
    dup2(errEnds[1], STDERR_FILENO);
    if (fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);
    }
    execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
    _exit(127);
  }
  close(outEnds[1]);
  close(errEnds[1]);
  outPipe = outEnds[0];
  errPipe = errEnds[0];
}

RunningTool::~RunningTool() {
  if (child <= 0) return;
  kill(child, SIGKILL);
  wait();
}

void RunningTool::sendSignal(int signal) const {
  if (child > 0) kill(child, signal);
}

ToolResult RunningTool::wait() {
  ToolResult result;
  if (child <= 0) return result;
  readBoth(outPipe, errPipe, result.out, result.err);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  child = -1;
  result.exitCode = exitCodeOf(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

ToolResult runToolWithFileSizeLimit(const std::vector<std::string>& arguments, long bytes,
                                    const EnvironmentChanges& changes) {
  RunningTool tool(arguments, bytes, changes);
  return tool.wait();
}

bool waitUntil(const std::function<bool()>& ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int startTool(const std::vector<std::string>& arguments, const EnvironmentChanges& changes,
              const std::string& outPath, const std::string& errPath) {
  std::vector<std::string> argv = {TESSALOQUIN_TOOL};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = environmentWith(changes);
  auto argvPointers = pointersTo(argv);
  auto environmentPointers = pointersTo(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0].c_str(), &actions, nullptr, argvPointers.data(),
                  environmentPointers.data()) != 0)
    child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

ToolResult runTool(const std::vector<std::string>& arguments, const EnvironmentChanges& changes) {
  const ScratchFolder capture;
  const std::string outPath = capture.path("stdout");
  const std::string errPath = capture.path("stderr");
  const pid_t child = startTool(arguments, changes, outPath, errPath);
  ToolResult result;
  if (child > 0) {
    int status = 0;
    waitpid(child, &status, 0);
    result.exitCode = exitCodeOf(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

ToolResult runToolOnTerminal(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {TESSALOQUIN_TOOL};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto argvPointers = pointersTo(argv);
  ToolResult result;
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return result;
  if (child == 0) {
    execv(argvPointers[0], argvPointers.data());
    _exit(127);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count > 0) {
      result.err.append(buffer, static_cast<size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    break;  // EIO once the child has closed its side
  }
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  result.exitCode = exitCodeOf(status);
  return result;
}

bool isOneLineFailure(const ToolResult& result) {
  if (result.exitCode <= 0) return false;
  const size_t newline = result.err.find('\n');
  return !result.err.empty() && newline == result.err.size() - 1;
}

std::vector<std::string> concatenated(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

TestImage renderToPng(const std::string& path, const std::vector<std::string>& arguments) {
  const ToolResult result = runTool(concatenated(arguments, {"-o", path}));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return readPng(path);
}

void expectEachFailsCleanly(const std::vector<std::string>& command, const std::vector<FailureCase>& cases) {
  for (const FailureCase& wrong : cases) {
    std::string shown;
    for (const std::string& argument : wrong.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    const ToolResult result = runTool(concatenated(command, wrong.arguments));
    EXPECT_TRUE(isOneLineFailure(result)) << "exit " << result.exitCode << ": " << result.err;
    EXPECT_NE(result.err.find(wrong.mentions), std::string::npos) << result.err;
  }
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaloquin-tools-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  root = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

std::string ScratchFolder::path(const std::string& name) const {
  return name.empty() ? root : root + "/" + name;
}

std::vector<std::string> ScratchFolder::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string presetsFolder() { return TESSALOQUIN_PRESETS_FOLDER; }

std::string fileContents(const std::string& path) { return readFile(path); }
