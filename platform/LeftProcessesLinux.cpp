// The subreaper's side: prctl(PR_SET_CHILD_SUBREAPER), then the children
// listed in /proc, ended with SIGKILL and reaped until none is left (an
// ended helper's own children become this process's in turn).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "InterruptTable.h"
#include "ProcFileLinux.h"
#include "platform/LeftProcesses.h"

namespace platform {

namespace {

std::atomic<bool> adopting{false};

// Rounds of ending: each round ends the children there are now, whose
// children become this process's for the next (a helper that forks as fast
// as it can is still ended: every round ends what it made).
constexpr int endingRounds = 1000;

std::string nameOf(pid_t pid) {
  const std::string name = readProcLine("/proc/" + std::to_string(pid) + "/comm");
  return name.empty() ? "?" : name;
}

struct ProcessStat {
  char state = '?';  // R, S, Z ...
  pid_t parent = 0;
};

// The state and parent's process ID from /proc/PID/stat, whose second field
// (the name, in brackets) may hold spaces and brackets itself: read after
// the last ')', ") S PPID ...".
ProcessStat statOf(const std::string& pid) {
  const std::string text = readProcFile("/proc/" + pid + "/stat");
  const size_t close = text.rfind(')');
  if (close == std::string::npos || close + 4 >= text.size()) return {};
  return {text[close + 2], static_cast<pid_t>(std::strtol(text.c_str() + close + 4, nullptr, 10))};
}

std::vector<pid_t> children(bool running) {
  std::vector<pid_t> found;
  const pid_t self = ::getpid();
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return found;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const ProcessStat stat = statOf(name);
    if (stat.parent == self && (!running || stat.state != 'Z')) found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  ::closedir(proc);
  return found;
}

void endAndReap(pid_t pid) {
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool adoptOrphanedDescendants() {
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0) return false;
  adopting.store(true);
  return true;
}

std::vector<std::string> runningChildProcesses() {
  std::vector<std::string> running;
  for (const pid_t pid : children(true)) running.push_back(std::to_string(pid) + " (" + nameOf(pid) + ")");
  return running;
}

std::vector<std::string> endChildProcesses() {
  std::vector<std::string> ended;
  for (int round = 0; round < endingRounds; ++round) {
    const std::vector<pid_t> left = children(false);
    if (left.empty()) break;
    for (const pid_t pid : left) {
      ended.push_back(std::to_string(pid) + " (" + nameOf(pid) + ")");
      endAndReap(pid);
    }
  }
  return ended;
}

namespace interrupt_cleanup {

// In the interruption handler: async-signal-safe calls only (open, read,
// kill, waitpid), no allocation. The children of this process's main
// thread, which adopts the orphans, from /proc/PID/task/PID/children.
void endAdoptedChildren() {
  if (!adopting.load()) return;
  char path[64] = "/proc/";
  char digits[16];
  int length = 0;
  for (long pid = ::getpid(); pid > 0 && length < 15; pid /= 10) digits[length++] = static_cast<char>('0' + pid % 10);
  size_t at = 6;
  const auto append = [&](const char* text) {
    while (*text != '\0' && at + 1 < sizeof path) path[at++] = *text++;
  };
  for (int i = 0; i < 2; ++i) {
    for (int digit = length - 1; digit >= 0; --digit) path[at++] = digits[digit];
    append(i == 0 ? "/task/" : "/children");
  }
  path[at] = '\0';
  for (int round = 0; round < endingRounds; ++round) {
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return;
    char list[4096];
    ssize_t size = 0;
    for (ssize_t count; size < static_cast<ssize_t>(sizeof list) &&
                        ((count = ::read(file, list + size, sizeof list - static_cast<size_t>(size))) > 0 ||
                         (count < 0 && errno == EINTR));)
      size += count > 0 ? count : 0;
    ::close(file);
    bool any = false;
    long pid = 0;
    for (ssize_t i = 0; i <= size; ++i) {
      if (i < size && list[i] >= '0' && list[i] <= '9') {
        pid = pid * 10 + (list[i] - '0');
      } else if (pid > 0) {
        endAndReap(static_cast<pid_t>(pid));
        any = true;
        pid = 0;
      }
    }
    if (!any) return;
  }
}

}  // namespace interrupt_cleanup

}  // namespace platform
