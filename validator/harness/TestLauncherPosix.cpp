// The POSIX launcher: fork, a pipe for messages and one for the child's
// output, a deadline, and SIGKILL for a child that overruns it, for its
// process group and for whatever it left behind elsewhere.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "TestRunner.h"
#include "platform/InterruptCleanup.h"
#include "platform/LeftProcesses.h"
#include "validator/ResultChannel.h"
#include "validator/TestLauncher.h"

namespace validator {

namespace {

// Output kept per test: the end of it, where a crash report is.
constexpr size_t outputLimit = 64 * 1024;
// How often the launcher looks whether the child ended while its pipes are
// quiet (a helper the plug-in started may hold them open long after).
constexpr int childCheckMilliseconds = 20;
// After the child ended: what is still in its pipes is read for at most this long.
constexpr auto drainTime = std::chrono::milliseconds(200);

// A descriptor of 3 or more: with the tool's standard streams closed, pipe2
// hands out 0, 1 and 2, which the child's dup2 onto its standard output
// would then overwrite.
int aboveStandardStreams(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  return moved;
}

class Pipe {
 public:
  Pipe() {
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      ends[0] = ends[1] = -1;
      error = errno;
      return;
    }
    for (int& end : ends) end = aboveStandardStreams(end);
    if (ends[0] < 0 || ends[1] < 0) {
      error = errno;
      closeRead();
      closeWrite();
    }
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool valid() const { return ends[0] >= 0 && ends[1] >= 0; }
  // Of a pipe that is not valid: why.
  std::string failure() const { return "pipe2 failed: " + std::generic_category().message(error); }
  int readEnd() const { return ends[0]; }
  int writeEnd() const { return ends[1]; }
  void closeRead() { closeEnd(0); }
  void closeWrite() { closeEnd(1); }

 private:
  void closeEnd(int which) {
    if (ends[which] >= 0) ::close(ends[which]);
    ends[which] = -1;
  }
  int ends[2] = {-1, -1};
  int error = 0;
};

[[noreturn]] void runChild(const TestRequest& request, const ValidatorSettings& settings, Pipe& results,
                           Pipe& output) {
  // Its own process group, so that anything it starts is killed with it.
  ::setpgid(0, 0);
  // An interruption is the tool's to handle: the test process just ends.
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) ::signal(signalNumber, SIG_DFL);
  ::dup2(output.writeEnd(), STDOUT_FILENO);
  ::dup2(output.writeEnd(), STDERR_FILENO);
  results.closeRead();
  output.closeRead();
  ResultWriter writer(results.writeEnd());
  ValidatorSettings childSettings = settings;
  childSettings.instanceGate = request.instanceGate;
  runTestAndExit(*request.test, childSettings, request.seed, writer);
}

void appendOutput(std::string& output, const char* data, size_t size) {
  output.append(data, size);
  if (output.size() > 2 * outputLimit) output.erase(0, output.size() - outputLimit);
}

// How the child stands, without reaping it: 0 running, 1 ended, or the
// signal that stopped it (SIGSTOP, SIGTSTP...), negated.
int childState(pid_t child) {
  siginfo_t state{};
  const int result = ::waitid(P_PID, static_cast<id_t>(child), &state, WEXITED | WSTOPPED | WNOHANG | WNOWAIT);
  if (result < 0) return errno == EINTR ? 0 : 1;
  if (state.si_pid != child) return 0;
  return state.si_code == CLD_STOPPED ? -state.si_status : 1;
}

class ForkTestLauncher final : public TestLauncher {
 public:
  explicit ForkTestLauncher(const ValidatorSettings& settings) : settings(settings) {
    // What a test process's helpers leave when they detach (setsid, daemon)
    // comes to this process, which ends it after each test.
    platform::adoptOrphanedDescendants();
  }

  TestOutcome launch(const TestRequest& request) override {
    TestOutcome outcome;
    outcome.timeLimitSeconds = request.timeLimitSeconds;
    Pipe results;
    Pipe output;
    if (!results.valid() || !output.valid()) {
      outcome.startFailure = results.valid() ? output.failure() : results.failure();
      return outcome;
    }

    std::fflush(stdout);
    std::fflush(stderr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
      outcome.startFailure = "fork failed: " + std::generic_category().message(errno);
      return outcome;
    }
    if (child == 0) runChild(request, settings, results, output);

    ::setpgid(child, child);  // also here: whichever runs first
    // An interruption of the tool ends the test's whole process group (and,
    // through the adoption, what left it) and says so.
    std::optional<platform::StopOnInterrupt> stopGroup(std::in_place, -static_cast<std::intptr_t>(child));
    const platform::InterruptReport interrupted(interruptedLine(*request.test));
    results.closeWrite();
    output.closeWrite();
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(request.timeLimitSeconds));
    int status = 0;
    const auto tick = [&] {
      if (request.whileRunning)
        request.whileRunning(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    const int stoppedBy = collect(child, results.readEnd(), output.readEnd(), start, deadline, outcome, tick);
    // Whatever the child left running in its group goes with it. The child is
    // not reaped yet, so no other process can have taken its ID, which is the
    // group's: the kill reaches this test's processes and nothing else (process
    // IDs wrap around within a busy test run, at 32768 on many systems).
    ::kill(-child, SIGKILL);
    stopGroup.reset();  // from here on an interruption reaps the child as one adopted
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // And what left the group: adopted, now this process's children.
    const std::vector<std::string> left = platform::endChildProcesses();
    if (!left.empty()) {
      std::string names;
      for (const std::string& name : left) names += (names.empty() ? "" : ", ") + name;
      outcome.notes.push_back("the test process left " + std::to_string(left.size()) +
                              " process(es) running, which the validator ended: " + names);
    }

    if (stoppedBy == deadlinePassed) {
      outcome.ending = TestEnding::TimedOut;
    } else if (stoppedBy > 0) {
      outcome.ending = TestEnding::Crashed;
      outcome.signal = stoppedBy;
    } else if (WIFSIGNALED(status)) {
      outcome.ending = TestEnding::Crashed;
      outcome.signal = WTERMSIG(status);
    } else {
      outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      outcome.ending = outcome.exitStatus == 0 ? TestEnding::Finished : TestEnding::ExitedBadly;
    }
    if (outcome.output.size() > outputLimit) outcome.output.erase(0, outcome.output.size() - outputLimit);
    return outcome;
  }

 private:
  static constexpr int childEnded = 0;
  static constexpr int deadlinePassed = -1;

  // Reads both pipes until the child ends (then what is left in them) or
  // both are closed: childEnded, deadlinePassed, or the signal that stopped
  // the child (a stopped process never goes on by itself).
  static int collect(pid_t child, int resultFd, int outputFd, std::chrono::steady_clock::time_point start,
                     std::chrono::steady_clock::time_point deadline, TestOutcome& outcome,
                     const std::function<void()>& tick) {
    const auto secondsSinceStart = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    ResultReader reader(outcome);
    pollfd fds[2] = {{resultFd, POLLIN, 0}, {outputFd, POLLIN, 0}};
    char buffer[8192];
    auto lastTick = std::chrono::steady_clock::now() - std::chrono::seconds(1);  // the first at once
    std::chrono::steady_clock::time_point drainUntil{};
    bool ended = false;
    int result = childEnded;
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
      const auto now = std::chrono::steady_clock::now();
      if (ended && now >= drainUntil) break;
      if (!ended) {
        const int state = childState(child);
        if (state < 0) {
          result = -state;
          break;
        }
        if (state > 0) {
          ended = true;
          drainUntil = now + drainTime;
        } else if (now >= deadline) {
          result = deadlinePassed;
          break;
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
      const int wait = ended ? 0 : static_cast<int>(std::clamp<long long>(left, 0, childCheckMilliseconds));
      const int ready = ::poll(fds, 2, wait);
      if (ready < 0 && errno != EINTR) break;
      if (now - lastTick >= std::chrono::seconds(1)) {
        tick();
        lastTick = now;
      }
      if (ended && ready == 0) break;  // nothing more waits in the pipes
      for (int i = 0; i < 2 && ready > 0; ++i) {
        if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
          fds[i].fd = -1;  // the child closed it (it ended, or it crashed, or it closed the descriptor)
          continue;
        }
        if (i == 0) {
          reader.feed(buffer, static_cast<size_t>(count));
          outcome.lastProgressSeconds = secondsSinceStart();
        } else {
          appendOutput(outcome.output, buffer, static_cast<size_t>(count));
        }
      }
    }
    reader.close();
    if (result != childEnded || ended) return result;
    // Both pipes closed with the child still there (it closed them): wait for its end.
    return awaitEnd(child, deadline);
  }

  // Waits for the child to end, leaving it unreaped: childEnded,
  // deadlinePassed, or the signal that stopped it.
  static int awaitEnd(pid_t child, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      const int state = childState(child);
      if (state > 0) return childEnded;
      if (state < 0) return -state;
      if (std::chrono::steady_clock::now() >= deadline) return deadlinePassed;
      ::usleep(2000);
    }
  }

  const ValidatorSettings& settings;
};

}  // namespace

std::unique_ptr<TestLauncher> makeTestLauncher(const ValidatorSettings& settings) {
  return std::make_unique<ForkTestLauncher>(settings);
}

// A forked child runs its test from the fork: nothing to do here.
void runAsTestChildIfAsked(int, char**) {}

}  // namespace validator
