// --stats and the progress line.
#include <gtest/gtest.h>

#include <regex>

#include "ToolRunner.h"

namespace {

bool contains(const std::string& text, const char* pattern) { return std::regex_search(text, std::regex(pattern)); }

TEST(RenderTiming, StatsGiveInstantiationSkippedAndDrawnFrameTimes) {
  const ScratchFolder folder;
  const ToolResult result = runTool(
      {"render", "--width", "32", "--height", "32", "--range", "50:53", "-o", folder.path("f%d.png"), "--stats"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(contains(result.out, R"(stats: instantiation [0-9.]+ ms\n)")) << result.out;
  EXPECT_TRUE(contains(result.out, R"(stats: 49 earlier frames drawn at 1x1 in [0-9.]+ ms)")) << result.out;
  EXPECT_TRUE(contains(result.out, R"(stats: 4 frames drawn at 32x32: median [0-9.]+ ms, worst [0-9.]+ ms)"))
      << result.out;
}

// A video at half the host rate draws the host frames between its own into the 1x1 viewport.
TEST(RenderTiming, StatsCountTheFramesBetweenAVideosFrames) {
  const ScratchFolder folder;
  const ToolResult result = runTool({"render", "--width", "32", "--height", "32", "--frames", "120", "--fps", "30",
                                     "-o", folder.path("clip.mp4"), "--stats"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(contains(result.out, R"(stats: 59 in-between frames drawn at 1x1 in [0-9.]+ ms)")) << result.out;
  EXPECT_TRUE(contains(result.out, R"(stats: 60 frames drawn at 32x32)")) << result.out;
}

// A 2 s sequence at 10 fps keeps every 6th host frame: 95 in-between frames
// in 19 runs of 5, one before each kept frame but the first. A loop's
// lead-in frames have a line of their own, its second instance's
// instantiation beside the first's.
TEST(RenderTiming, StatsSayTheRunsOfInBetweenFramesAndTheLoopsLeadIn) {
  const ScratchFolder folder;
  const ToolResult result = runTool({"render", "--width", "32", "--height", "32", "--duration", "2", "--fps", "10",
                                     "--loop", "0.5", "-o", folder.path("seq/f-%03d.png"), "--stats"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(contains(result.out, R"(stats: instantiation x2: median [0-9.]+ ms, worst [0-9.]+ ms\n)")) << result.out;
  EXPECT_TRUE(contains(result.out, R"(stats: 95 in-between frames drawn at 1x1 in [0-9.]+ ms \([0-9.]+ ms each\)\n)"
                                   R"(stats:   in 19 runs between the kept frames, [0-9.]+ ms a run: the first frame )"
                                   R"(of each, after a full-size one, costs the most\n)"))
      << result.out;
  EXPECT_TRUE(contains(result.out, R"(stats: 5 lead-in frames of the loop drawn at 32x32 by a second instance \(with )"
                                   R"(the frames before each\): median [0-9.]+ ms, worst [0-9.]+ ms\n)"))
      << result.out;
  EXPECT_TRUE(contains(result.out, R"(stats: 20 frames drawn at 32x32)")) << result.out;
}

TEST(RenderTiming, NoStatsWithoutTheFlag) {
  const ScratchFolder folder;
  const ToolResult result = runTool({"render", "--width", "16", "--height", "16", "-o", folder.path("a.png")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.find("stats:"), std::string::npos);
}

TEST(RenderTiming, ProgressLineOnATerminalOnly) {
  const ScratchFolder folder;
  const std::vector<std::string> arguments = {
      "render", "--width", "32", "--height", "32", "--range", "1:40", "-o", folder.path("f%02d.png")};
  const ToolResult terminal = runToolOnTerminal(arguments);
  ASSERT_EQ(terminal.exitCode, 0) << terminal.err;
  // Rewritten in place: carriage return, erase the line, then frame, count, rate and time left.
  EXPECT_TRUE(contains(terminal.err, R"(\r\x1b\[Kframe 40  40/40 frames  [0-9.]+/s  [0-9]+s left)")) << terminal.err;

  const ToolResult piped = runTool(arguments);
  ASSERT_EQ(piped.exitCode, 0);
  EXPECT_EQ(piped.err, "");
}

// A large still takes seconds a step: the line shows the draw (one call into
// the plug-in, so its time), the read-back and the writing of the file as they go.
TEST(RenderTiming, ALargeStillShowsItsStepsOnATerminal) {
  const ScratchFolder folder;
  const std::vector<std::string> arguments = {
      "render", "--width", "4096", "--height", "4096", "-o", folder.path("big.png")};
  const ToolResult terminal = runToolOnTerminal(arguments);
  ASSERT_EQ(terminal.exitCode, 0) << terminal.err;
  EXPECT_TRUE(
      contains(terminal.err, R"(\r\x1b\[Kframe 1: drawing at 4096x4096 \(one call into the plug-in\), [0-9]+s)"))
      << terminal.err;
  EXPECT_TRUE(contains(terminal.err, R"(\r\x1b\[Kframe 1: reading back [0-9]+%)")) << terminal.err;
  EXPECT_TRUE(contains(terminal.err, R"(\r\x1b\[Kframe 1: writing .*big.png [0-9]+%)")) << terminal.err;

  const ToolResult piped = runTool(arguments);
  ASSERT_EQ(piped.exitCode, 0);
  EXPECT_EQ(piped.err, "");
}

}  // namespace

// validate shows on a terminal which test runs and for how long, rewritten
// in place about once a second; nothing of it when not on a terminal.
TEST(ValidateProgress, RunningTestOnATerminalOnly) {
  const std::vector<std::string> arguments = {"validate", "--only", "gl.object-leaks", "--quick", "--seed", "7"};
  const ToolResult terminal = runToolOnTerminal(arguments);
  ASSERT_EQ(terminal.exitCode, 0) << terminal.out << terminal.err;
  EXPECT_TRUE(contains(terminal.err, R"(\r\x1b\[Krunning gl\.object-leaks [0-9]+s)")) << terminal.err;

  const ToolResult piped = runTool(arguments);
  ASSERT_EQ(piped.exitCode, 0);
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out.find('\r'), std::string::npos);
}
