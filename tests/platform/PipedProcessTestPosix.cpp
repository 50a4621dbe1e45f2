// What the tool's process starter does only on POSIX: signals, a terminal, and
// a child's own child that keeps the pipes open.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>

#include "platform/PipedProcess.h"
#include "testsupport/Results.h"

namespace {

using namespace std::chrono_literals;

// A script's long-lived program is started with `exec`: the shell becomes it,
// so that ending the child leaves nothing behind that holds its pipes (CTest
// waits for those to close).
std::vector<std::string> shell(const std::string& script) { return {"/bin/sh", "-c", script}; }

TEST(PipedProcessPosix, ASignalReachesTheChildAndIsTheEnding) {
  auto process = testsupport::valueOf(platform::PipedProcess::start("sh", shell("exec sleep 60")));
  ASSERT_NE(process, nullptr);
  process->sendSignal(SIGTERM);
  const platform::Result<> killed = process->finish(30s);
  ASSERT_FALSE(killed);
  EXPECT_EQ(killed.kind(), platform::FailureKind::Failed);
  EXPECT_EQ(killed.message(), "sh was killed by signal " + std::to_string(SIGTERM));
  EXPECT_EQ(process->endingSignal(), SIGTERM);
  EXPECT_EQ(process->exitStatus(), std::nullopt);
}

// A started program gets the signals a program started from a shell gets,
// whatever this process holds back or ignores meanwhile: the interruptions it
// blocks while it starts the program, and SIGPIPE, which it ignores while a
// program it started lives (here the first one).
TEST(PipedProcessPosix, TheChildStartsWithNoSignalBlockedOrIgnored) {
  auto alive = testsupport::valueOf(platform::PipedProcess::start("sh", shell("exec sleep 60")));
  ASSERT_NE(alive, nullptr);
  for (const int number : {SIGINT, SIGTERM, SIGPIPE}) {
    SCOPED_TRACE(number);
    auto process = testsupport::valueOf(
        platform::PipedProcess::start("sh", shell("kill -" + std::to_string(number) + " $$; exit 0")));
    ASSERT_NE(process, nullptr);
    EXPECT_FALSE(process->finish(30s)) << "the signal was held back";
    EXPECT_EQ(process->endingSignal(), number);
  }
  alive->stop();
}

TEST(PipedProcessPosix, OnATerminalAllThreeAreTheTerminalAndWhatItShowsIsKept) {
  platform::StartOptions options;
  options.onTerminal = true;
  auto process = testsupport::valueOf(platform::PipedProcess::start(
      "sh", shell("test -t 0 && test -t 1 && test -t 2 && echo shown >&2"), platform::CapturedOutputs{}, options));
  ASSERT_NE(process, nullptr);
  EXPECT_TRUE(testsupport::succeeded(process->finish(30s)));
  EXPECT_EQ(process->errors(), "shown\r\n");  // a terminal ends its lines so
}

// A program the child started, still holding the pipe after the child has
// ended, does not hold up `finish`: what is in the pipe is taken in, and no more.
TEST(PipedProcessPosix, AGrandchildHoldingThePipeDoesNotHoldUpTheFinish) {
  platform::CapturedOutputs captured;
  captured.output = true;
  auto process =
      testsupport::valueOf(platform::PipedProcess::start("sh", shell("sleep 120 & echo $!; echo started"), captured));
  ASSERT_NE(process, nullptr);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(testsupport::succeeded(process->finish(30s)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 60s) << "finish waited for the grandchild";
  const std::string output = process->output();
  EXPECT_NE(output.find("\nstarted\n"), std::string::npos) << output;
  const pid_t grandchild = std::atoi(output.c_str());
  if (grandchild > 0) kill(grandchild, SIGKILL);
}

}  // namespace
