// The POSIX launcher: fork, a pipe for messages and one for the child's
// output, a deadline, and SIGKILL for a child that overruns it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <system_error>

#include "TestRunner.h"
#include "harness/ResultChannel.h"
#include "harness/TestLauncher.h"

namespace validator {

namespace {

// Output kept per test: the end of it, where a crash report is.
constexpr size_t outputLimit = 64 * 1024;

class Pipe {
 public:
  Pipe() {
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      ends[0] = ends[1] = -1;
      error = errno;
    }
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool valid() const { return ends[0] >= 0; }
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

class ForkTestLauncher final : public TestLauncher {
 public:
  explicit ForkTestLauncher(const ValidatorSettings& settings) : settings(settings) {}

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
    results.closeWrite();
    output.closeWrite();
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(request.timeLimitSeconds));
    int status = 0;
    const auto tick = [&] {
      if (request.whileRunning)
        request.whileRunning(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    bool inTime = collect(results.readEnd(), output.readEnd(), start, deadline, outcome, tick) &&
                  awaitEnd(child, deadline);
    // Whatever the child left running in its group goes with it. The child is
    // not reaped yet, so no other process can have taken its ID, which is the
    // group's: the kill reaches this test's processes and nothing else (process
    // IDs wrap around within a busy test run, at 32768 on many systems).
    ::kill(-child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (!inTime) {
      outcome.ending = TestEnding::TimedOut;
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
  // Reads both pipes until the child closes them; false when the deadline passed first.
  static bool collect(int resultFd, int outputFd, std::chrono::steady_clock::time_point start,
                      std::chrono::steady_clock::time_point deadline, TestOutcome& outcome,
                      const std::function<void()>& tick) {
    ResultReader reader(outcome);
    pollfd fds[2] = {{resultFd, POLLIN, 0}, {outputFd, POLLIN, 0}};
    char buffer[8192];
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
      if (ready < 0 && errno != EINTR) return false;
      tick();
      for (int i = 0; i < 2 && ready > 0; ++i) {
        if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
          fds[i].fd = -1;  // the child closed it (it ended, or it crashed)
          continue;
        }
        if (i == 0) {
          reader.feed(buffer, static_cast<size_t>(count));
          outcome.lastProgressSeconds =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } else {
          appendOutput(outcome.output, buffer, static_cast<size_t>(count));
        }
      }
    }
    reader.close();
    return true;
  }

  // Waits for the child to end, leaving it unreaped; false when the deadline passed first.
  static bool awaitEnd(pid_t child, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      siginfo_t ended{};
      const int result = ::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT);
      if (result == 0 && ended.si_pid == child) return true;
      if (result < 0 && errno != EINTR) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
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
