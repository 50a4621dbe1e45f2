// What the tool's process starter does only on POSIX: signals, a terminal, and
// a child's own child that keeps the pipes open.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>

#include "platform/PipedProcess.h"

namespace {

using namespace std::chrono_literals;

// A script's long-lived program is started with `exec`: the shell becomes it,
// so that ending the child leaves nothing behind that holds its pipes (CTest
// waits for those to close).
std::vector<std::string> shell(const std::string& script) { return {"/bin/sh", "-c", script}; }

TEST(PipedProcessPosix, ASignalReachesTheChildAndIsTheEnding) {
  std::string error;
  auto process = platform::PipedProcess::start("sh", shell("exec sleep 60"), error);
  ASSERT_NE(process, nullptr) << error;
  process->sendSignal(SIGTERM);
  EXPECT_FALSE(process->finish(30s, error));
  EXPECT_EQ(error, "sh was killed by signal " + std::to_string(SIGTERM));
  EXPECT_EQ(process->endingSignal(), SIGTERM);
  EXPECT_EQ(process->exitStatus(), std::nullopt);
}

// A started program gets the signals a program started from a shell gets,
// whatever this process holds back or ignores meanwhile: the interruptions it
// blocks while it starts the program, and SIGPIPE, which it ignores while a
// program it started lives (here the first one).
TEST(PipedProcessPosix, TheChildStartsWithNoSignalBlockedOrIgnored) {
  std::string error;
  auto alive = platform::PipedProcess::start("sh", shell("exec sleep 60"), error);
  ASSERT_NE(alive, nullptr) << error;
  for (const int number : {SIGINT, SIGTERM, SIGPIPE}) {
    SCOPED_TRACE(number);
    auto process =
        platform::PipedProcess::start("sh", shell("kill -" + std::to_string(number) + " $$; exit 0"), error);
    ASSERT_NE(process, nullptr) << error;
    EXPECT_FALSE(process->finish(30s, error)) << "the signal was held back";
    EXPECT_EQ(process->endingSignal(), number);
  }
  alive->stop();
}

TEST(PipedProcessPosix, OnATerminalAllThreeAreTheTerminalAndWhatItShowsIsKept) {
  platform::StartOptions options;
  options.onTerminal = true;
  std::string error;
  auto process = platform::PipedProcess::start("sh", shell("test -t 0 && test -t 1 && test -t 2 && echo shown >&2"),
                                               error, platform::CapturedOutputs{}, options);
  ASSERT_NE(process, nullptr) << error;
  EXPECT_TRUE(process->finish(30s, error)) << error;
  EXPECT_EQ(process->errors(), "shown\r\n");  // a terminal ends its lines so
}

// A program the child started, still holding the pipe after the child has
// ended, does not hold up `finish`: what is in the pipe is taken in, and no more.
TEST(PipedProcessPosix, AGrandchildHoldingThePipeDoesNotHoldUpTheFinish) {
  platform::CapturedOutputs captured;
  captured.output = true;
  std::string error;
  auto process = platform::PipedProcess::start("sh", shell("sleep 120 & echo $!; echo started"), error, captured);
  ASSERT_NE(process, nullptr) << error;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(process->finish(30s, error)) << error;
  EXPECT_LT(std::chrono::steady_clock::now() - started, 60s) << "finish waited for the grandchild";
  const std::string output = process->output();
  EXPECT_NE(output.find("\nstarted\n"), std::string::npos) << output;
  const pid_t grandchild = std::atoi(output.c_str());
  if (grandchild > 0) kill(grandchild, SIGKILL);
}

}  // namespace
