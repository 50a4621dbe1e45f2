// The tool's process starter with a real child, piped_child (PipedChild.cpp),
// built beside this test.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "PipedChild.h"
#include "platform/PipedProcess.h"
#include "platform/SystemPaths.h"
#include "testsupport/Results.h"

namespace {

using namespace std::chrono_literals;

platform::CapturedOutputs kept(bool output, bool errors) {
  platform::CapturedOutputs captured;
  captured.output = output;
  captured.errors = errors;
  return captured;
}

std::vector<std::string> child(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), platform::toolFolder() + "/piped_child" + PROGRAM_SUFFIX);
  return arguments;
}

std::string pattern(size_t bytes) {
  std::string text(bytes, ' ');
  for (size_t index = 0; index < bytes; ++index) text[index] = patternByte(index);
  return text;
}

// Far more than a pipe holds, on both outputs at once: a reader that stops
// early, drops or repeats a buffer, or lets the child block on the other pipe
// fails (or hangs) here. What the watchers see as it comes is the same text.
TEST(PipedProcess, TakesInAllOfALargeOutputOnBothPipes) {
  constexpr size_t bytes = 8u << 20;
  std::mutex lock;
  std::string seenOutput;
  std::string seenErrors;
  platform::CapturedOutputs captured{.output = true,
                                     .errors = true,
                                     .outputSeen =
                                         [&](const char* data, size_t size) {
                                           const std::lock_guard<std::mutex> guard(lock);
                                           seenOutput.append(data, size);
                                         },
                                     .errorsSeen =
                                         [&](const char* data, size_t size) {
                                           const std::lock_guard<std::mutex> guard(lock);
                                           seenErrors.append(data, size);
                                         }};
  auto process = testsupport::valueOf(
      platform::PipedProcess::start("piped_child", child({"write", std::to_string(bytes)}), captured));
  ASSERT_NE(process, nullptr);
  EXPECT_TRUE(testsupport::succeeded(process->finish()));
  const std::string expected = pattern(bytes);
  EXPECT_TRUE(process->output() == expected) << process->output().size() << " bytes of " << bytes;
  EXPECT_TRUE(process->errors() == expected) << process->errors().size() << " bytes of " << bytes;
  EXPECT_TRUE(seenOutput == expected) << seenOutput.size() << " bytes seen of " << bytes;
  EXPECT_TRUE(seenErrors == expected) << seenErrors.size() << " bytes seen of " << bytes;
  EXPECT_EQ(process->exitStatus(), std::optional<unsigned long>(0));
}

// What is written into the pipe comes back whole, and the end of the pipe
// ends the child.
TEST(PipedProcess, WritesItsInputThrough) {
  const std::string sent = pattern(1u << 20);
  auto process =
      testsupport::valueOf(platform::PipedProcess::start("piped_child", child({"copy"}), kept(true, false)));
  ASSERT_NE(process, nullptr);
  EXPECT_TRUE(process->write(reinterpret_cast<const uint8_t*>(sent.data()), sent.size()));
  EXPECT_TRUE(testsupport::succeeded(process->finish()));
  EXPECT_TRUE(process->output() == sent) << process->output().size() << " bytes of " << sent.size();
}

// With no input, a child that reads its input to the end ends by itself
// (without it, it would wait for `finish` to close the pipe).
TEST(PipedProcess, NoInputIsAtItsEndFromTheStart) {
  platform::StartOptions options;
  options.noInput = true;
  auto process =
      testsupport::valueOf(platform::PipedProcess::start("piped_child", child({"copy"}), kept(true, false), options));
  ASSERT_NE(process, nullptr);
  EXPECT_TRUE(process->hasEnded(30s)) << "the child still waits for input";
  EXPECT_TRUE(testsupport::succeeded(process->finish()));
  EXPECT_EQ(process->output(), "");
}

// A child that does not end is ended at the deadline, a failure of its own
// kind that says so; one that ends in time keeps its own status.
TEST(PipedProcess, AChildThatRunsOnIsEndedAtTheDeadline) {
  auto hanging = testsupport::valueOf(platform::PipedProcess::start("piped_child", child({"hang"})));
  ASSERT_NE(hanging, nullptr);
  EXPECT_FALSE(hanging->hasEnded(50ms));
  const platform::Result<> timedOut = hanging->finish(200ms);
  ASSERT_FALSE(timedOut);
  EXPECT_EQ(timedOut.kind(), platform::FailureKind::TimedOut);
  EXPECT_EQ(timedOut.message(), "piped_child did not end within 0.2 s and was ended");
  EXPECT_TRUE(hanging->hasEnded());
  EXPECT_EQ(hanging->exitStatus(), std::nullopt);

  auto ending =
      testsupport::valueOf(platform::PipedProcess::start("piped_child", child({"exit", "3"}), kept(false, true)));
  ASSERT_NE(ending, nullptr);
  const platform::Result<> failed = ending->finish(30s);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.kind(), platform::FailureKind::Failed);
  // The message is the feature here: it carries what the program said.
  EXPECT_EQ(failed.message(), "piped_child failed with status 3: ending as asked");
  EXPECT_EQ(ending->exitStatus(), std::optional<unsigned long>(3));
  EXPECT_EQ(ending->endingSignal(), 0);
}

}  // namespace
