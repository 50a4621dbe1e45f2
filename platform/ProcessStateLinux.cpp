/*
 * Takes a snapshot of the state that belongs to the whole process: working folder, environment,
 * file creation mask, standard streams, threads and child processes. captureProcessState gathers
 * the parts one after another, so they are not of a single instant.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "ProcFileLinux.h"
#include "platform/LeftProcesses.h"
#include "platform/ProcessState.h"

extern char** environ;

namespace platform {

namespace {

std::string streamIdentity(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return "closed";
  // Device and inode together name the open file, so descriptors of the same file give the same
  // text.
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::vector<ProcessThread> threads() {
  std::vector<ProcessThread> found;
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return found;
  while (const dirent* entry = ::readdir(tasks)) {
    const std::string id = entry->d_name;
    // Leaves out "." and ".."; the other entries are thread ids.
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
    ProcessThread thread;
    thread.id = std::stoul(id);
    thread.name = readProcLine("/proc/self/task/" + id + "/comm");
    found.push_back(thread);
  }
  ::closedir(tasks);
  return found;
}

}  // namespace

ProcessState captureProcessState() {
  ProcessState state;
  char folder[PATH_MAX];
  state.workingFolder = ::getcwd(folder, sizeof folder) != nullptr ? folder : "(none: " + std::to_string(errno) + ")";
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    // Split at the first '=': "A=b=c" gives the name A and the value b=c. Without one, the whole
    // text is the name.
    state.environment[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
  }
  // umask can be read only by setting it, so the old mask must be put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  state.fileCreationMask = mask;
  for (int fd = 0; fd < 3; ++fd) state.standardStreams[fd] = streamIdentity(fd);
  state.threads = threads();
  state.childProcesses = runningChildProcesses();
  return state;
}

}  // namespace platform
