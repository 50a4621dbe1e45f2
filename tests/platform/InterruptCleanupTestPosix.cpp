// The clean-up on an interruption and on a plug-in's exit(), each in a child
// process of its own (forked, so that its handler and its ending are its
// own): what it removes, the one line it prints and its exit status, when the
// signal lands on a thread beside the one that registered everything.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/InterruptCleanup.h"
#include "testsupport/ScratchFolder.h"

namespace {

using namespace std::chrono_literals;

struct ChildEnding {
  int exitStatus = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string err;
};

// Runs `body` in a forked child whose standard error is kept; `body` writes a
// byte to its `ready` descriptor each time it reaches a point the parent
// waits for. `parent` runs meanwhile with the child's pid and a call that
// waits for the next such byte.
ChildEnding inChild(const std::function<void(int ready)>& body,
                    const std::function<void(pid_t, const std::function<void()>&)>& parent) {
  int errors[2];
  int ready[2];
  if (pipe(errors) != 0 || pipe(ready) != 0) return {};
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "cannot fork";
    return {};
  }
  if (child == 0) {
    dup2(errors[1], STDERR_FILENO);
    close(errors[0]);
    close(ready[0]);
    body(ready[1]);
    _exit(99);
  }
  close(errors[1]);
  close(ready[1]);
  parent(child, [&] {
    char byte = 0;
    while (read(ready[0], &byte, 1) < 0) {
    }
  });
  ChildEnding ending;
  char buffer[512];
  for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) ending.err.append(buffer, got);
  int status = 0;
  waitpid(child, &status, 0);
  close(errors[0]);
  close(ready[0]);
  if (WIFEXITED(status)) ending.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
  return ending;
}

void tell(int ready) {
  const char byte = 1;
  while (write(ready, &byte, 1) < 0) {
  }
}

// A thread that takes whatever signal reaches it, as a GL driver's does.
void startIdleThread() {
  std::thread([] {
    for (;;) pause();
  }).detach();
}

class InterruptCleanup : public ScratchFolder {};

// The second SIGTERM comes while the first one's clean-up waits for a step
// held back on another thread; the main thread holds it back too (it runs the
// handler), so it lands on the idle thread. It must not end the process
// before the first one's clean-up has removed the file and said its line.
TEST_F(InterruptCleanup, ASecondSignalWaitsForTheFirstOnesCleanUp) {
  const std::string file = at("temporary");
  const ChildEnding ending = inChild(
      [&](int ready) {
        std::ofstream(file) << "half";
        const platform::RemoveOnInterrupt removed(file);
        const platform::InterruptReport report("tessaloquin: interrupted; nothing was kept");
        startIdleThread();
        std::thread([ready] {
          const platform::InterruptsHeldBack heldBack;
          tell(ready);
          std::this_thread::sleep_for(500ms);
        }).detach();
        for (;;) pause();
      },
      [](pid_t child, const std::function<void()>& waitForReady) {
        waitForReady();
        kill(child, SIGTERM);
        std::this_thread::sleep_for(100ms);
        kill(child, SIGTERM);
      });
  EXPECT_EQ(ending.signal, 0) << "the second signal ended the process";
  EXPECT_EQ(ending.exitStatus, 128 + SIGTERM);
  EXPECT_EQ(ending.err, "tessaloquin: interrupted; nothing was kept\n");
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A file taking its name and what its onCommitted records are one step: an
// interruption that lands (on another thread) in between waits, and says
// what was recorded of the file that is there.
TEST_F(InterruptCleanup, AnInterruptionSeesARenameAndWhatItRecordsTogether) {
  const std::string target = at("frame.png");
  const ChildEnding ending = inChild(
      [&](int ready) {
        platform::InterruptReport report("tessaloquin: interrupted; no frame was kept");
        startIdleThread();
        auto file = std::move(*platform::AtomicFile::create(target));
        std::fputs("picture", file->stream());
        static_cast<void>(file->commit([&] {
          tell(ready);
          std::this_thread::sleep_for(300ms);
          report.update("tessaloquin: interrupted; 1 frame was kept");
        }));
        for (;;) pause();
      },
      [](pid_t child, const std::function<void()>& waitForReady) {
        waitForReady();
        kill(child, SIGINT);
      });
  EXPECT_EQ(ending.exitStatus, 128 + SIGINT) << "signal " << ending.signal;
  EXPECT_EQ(ending.err, "tessaloquin: interrupted; 1 frame was kept\n");
  EXPECT_TRUE(std::filesystem::exists(target));
}

// exit() while an ExitIsFailure lives (a plug-in's, from any thread) removes
// the temporary files and the empty folders registered, prints the cause and
// what the report says was kept, and ends with status 1; without one, exit()
// is left alone.
TEST_F(InterruptCleanup, AnExitWhileAnExitIsFailureLivesIsAFailure) {
  struct Case {
    const char* what;
    bool guarded;
    bool fromAnotherThread;
    int exitStatus;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"guarded", true, false, 1, "tessaloquin: the plug-in ended the process; clip.mp4 was left as it was\n"},
      {"guarded, from another thread", true, true, 1,
       "tessaloquin: the plug-in ended the process; clip.mp4 was left as it was\n"},
      {"not guarded", false, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = at("made");
    const std::string file = folder + "/.clip.tessaloquin-abc.mp4";
    std::filesystem::create_directory(folder);
    const ChildEnding ending = inChild(
        [&](int) {
          std::ofstream(file) << "half";
          const platform::RemoveOnInterrupt removedFolder(folder, platform::RemoveOnInterrupt::Entry::EmptyFolder);
          const platform::RemoveOnInterrupt removed(file);
          const platform::InterruptReport report("tessaloquin: interrupted; clip.mp4 was left as it was");
          std::optional<platform::ExitIsFailure> guard;
          if (c.guarded) guard.emplace("tessaloquin: the plug-in ended the process");
          if (c.fromAnotherThread) {
            std::thread([] { std::exit(0); }).detach();
            for (;;) pause();
          }
          std::exit(0);
        },
        [](pid_t, const std::function<void()>&) {});
    EXPECT_EQ(ending.exitStatus, c.exitStatus) << "signal " << ending.signal;
    EXPECT_EQ(ending.err, c.err);
    EXPECT_EQ(std::filesystem::exists(folder), !c.guarded);
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
