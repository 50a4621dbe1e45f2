// `render`: which frames are drawn and kept, and where they go.
#include <gtest/gtest.h>

#include <filesystem>

#include "ImageFiles.h"
#include "ToolRunner.h"

namespace {

const std::vector<std::string> smallPicture = {"render", "--width", "64", "--height", "36"};

TestImage renderStill(const ScratchFolder& folder, const std::string& name,
                      const std::vector<std::string>& extra) {
  return renderToPng(folder.path(name), concatenated(smallPicture, extra));
}

TEST(RenderFrames, StillIsFrameNAtTheAskedSize) {
  const ScratchFolder folder;
  const TestImage first = renderStill(folder, "first.png", {});
  const TestImage tenth = renderStill(folder, "tenth.png", {"--frames", "10"});
  EXPECT_EQ(first.width, 64);
  EXPECT_EQ(first.height, 36);
  EXPECT_GT(largestDifference(first, tenth), 0) << "the clock must move between frames 1 and 10";
}

// Frames before the first kept one go into a 1x1 viewport; the picture must be
// the one a host shows after drawing every frame at full size.
TEST(RenderFrames, SkippingAheadGivesThePictureOfDrawingEveryFrame) {
  const ScratchFolder folder;
  for (const char* frames : {"2", "45"}) {
    SCOPED_TRACE(frames);
    const TestImage skipped = renderStill(folder, "skipped.png", {"--frames", frames, "--set", "Trails Amt=0.6"});
    const TestImage drawn =
        renderStill(folder, "drawn.png", {"--frames", frames, "--set", "Trails Amt=0.6", "--no-skip"});
    EXPECT_EQ(largestDifference(skipped, drawn), 0);
  }
}

TEST(RenderFrames, RangeWritesExactlyTheNumberedFramesAndEachIsThatFrame) {
  const ScratchFolder folder;
  const ToolResult result =
      runTool(concatenated(smallPicture, {"--range", "3:6", "-o", folder.path("frame-%05d.png")}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"frame-00003.png", "frame-00004.png",
                                                        "frame-00005.png", "frame-00006.png"}));
  for (const char* frame : {"3", "6"}) {
    const TestImage still = renderStill(folder, std::string("still-") + frame + ".png", {"--frames", frame});
    const TestImage inSequence = readPng(folder.path(std::string("frame-0000") + frame + ".png"));
    EXPECT_EQ(inSequence.width, 64);
    EXPECT_EQ(largestDifference(still, inSequence), 0) << "frame " << frame;
  }
}

TEST(RenderFrames, FramesWithASequenceWritesOneToN) {
  const ScratchFolder folder;
  const ToolResult result = runTool(concatenated(smallPicture, {"--frames", "3", "-o", folder.path("f%d.png")}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"f1.png", "f2.png", "f3.png"}));
}

// Every wrong request ends in one line on standard error and a non-zero exit,
// before anything is written.
TEST(RenderFrames, WrongRequestsFailCleanly) {
  const ScratchFolder folder;
  const std::string png = folder.path("out.png");
  std::filesystem::create_directory(folder.path("folder.png"));
  expectEachFailsCleanly(smallPicture, {
      {{"--range", "3:7", "-o", png}, "is one file"},
      {{"--range", "7:3", "-o", folder.path("f%03d.png")}, "ends before it starts"},
      {{"--range", "0:3", "-o", folder.path("f%03d.png")}, "FIRST:LAST"},
      {{"--range", "a:b", "-o", folder.path("f%03d.png")}, "FIRST:LAST"},
      {{"--frames", "3", "-o", folder.path("f%s.png")}, "frame-number field"},
      {{"--frames", "3", "-o", folder.path("f%d-%d.png")}, "more than one"},
      {{"--frames", "3", "-o", folder.path("f%5d.png")}, "frame-number field"},
      {{"-o", folder.path("out.tiff")}, "cannot write"},
      {{"-o", folder.path("missing/out.png")}, "does not exist"},
      {{"-o", folder.path("folder.png")}, "it is a folder"},
      {{"--float", png}, ".pfm"},
      {{"-o", folder.path("x.pfm")}, "--float"},
      {{"--sweep", "Chaos=0:1", "-o", png}, "sequence"},
      {{"--set", "Chaos=lots", "-o", png}, "not a number"},
      {{"--set", "Chaos=nan", "-o", png}, "not a number"},
      {{"--set", "Chaos", "-o", png}, "NAME=VALUE"},
      {{"--sweep", "Chaos=0", "--frames", "3", "-o", folder.path("f%d.png")}, "FROM:TO"},
      {{"--sweep", "Chaos=0:1", "--sweep", "chaos=1:0", "--frames", "3", "-o", folder.path("f%d.png")},
       "swept twice"},
  });
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"folder.png"});
}

TEST(RenderFrames, OutOfRangeNumbersAreRefusedByTheParser) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--width", "0"}, {"--frames", "0"}, {"--supersample", "0"},
        {"--fps", "0"}, {"--frames", "2", "--range", "1:2"}, {"--height", "x"}}) {
    const ToolResult result = runTool(concatenated(smallPicture, arguments));
    EXPECT_GT(result.exitCode, 0) << arguments[0] << " " << arguments[1];
  }
}

}  // namespace
