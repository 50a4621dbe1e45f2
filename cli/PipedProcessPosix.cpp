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

#include "PipedProcess.h"

extern char** environ;

struct PipedProcess::Handles {
  pid_t child = -1;
  int pipeToChild = -1;
  // A write into the pipe of a program that has stopped must fail, not end this process.
  struct sigaction previousSigpipe {};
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
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::string();
}

std::unique_ptr<PipedProcess> PipedProcess::start(const std::string& name,
                                                  const std::vector<std::string>& arguments,
                                                  std::string& error) {
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    error = "cannot make a pipe to " + name + ": " + std::strerror(errno);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, arguments[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[0]);
  if (spawned != 0) {
    close(pipeEnds[1]);
    error = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
    return nullptr;
  }
  auto handles = std::make_unique<Handles>();
  handles->child = child;
  handles->pipeToChild = pipeEnds[1];
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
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
    const ssize_t written = ::write(handles->pipeToChild, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool PipedProcess::finish(std::string& error) {
  if (handles->pipeToChild >= 0) {
    close(handles->pipeToChild);
    handles->pipeToChild = -1;
  }
  if (handles->child <= 0) return true;
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(handles->child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  handles->child = -1;
  if (waited < 0) {
    error = "lost track of " + name + ": " + std::strerror(errno);
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = WIFEXITED(status) ? name + " failed with status " + std::to_string(WEXITSTATUS(status)) +
                                  " (see its messages above)"
                            : name + " was killed by signal " + std::to_string(WTERMSIG(status));
  return false;
}
