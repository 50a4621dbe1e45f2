// --loop: a clip's end crossfaded into the frames before its start, so that
// the last frame leads into the first as smoothly as any two neighbours do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ToolRunner.h"
#include "VideoProbe.h"

namespace {

const std::vector<std::string> smallClip = {"render", "--size", "96x54", "--set", "Shape Count=0.8"};

// The mean difference of two pictures' colour values, of 255: how far the picture moved.
double meanDifference(const TestImage& a, const TestImage& b) {
  if (a.bytes.size() != b.bytes.size() || a.bytes.empty()) return 255.0;
  double sum = 0.0;
  for (size_t i = 0; i < a.bytes.size(); ++i)
    if (i % 4 != 3) sum += std::abs(a.bytes[i] - b.bytes[i]);
  return sum / (static_cast<double>(a.bytes.size()) * 3 / 4);
}

// Checks that the step from the last picture to the first is no larger than the largest between neighbours.
void expectSeamless(const std::vector<TestImage>& frames) {
  ASSERT_GE(frames.size(), 3u);
  double largestStep = 0.0;
  for (size_t i = 0; i + 1 < frames.size(); ++i)
    largestStep = std::max(largestStep, meanDifference(frames[i], frames[i + 1]));
  const double wrap = meanDifference(frames.back(), frames.front());
  EXPECT_GT(largestStep, 0.0) << "the picture must move";
  EXPECT_LE(wrap, largestStep) << "last to first " << wrap << ", largest step " << largestStep;
}

TEST(Loop, TheLastFrameLeadsIntoTheFirstAsSmoothlyAsNeighboursDo) {
  const ScratchFolder folder;
  // A sequence at the host's rate: 60 frames, the last 15 faded; the start
  // moves to host frame 16 so that the 15 before it exist, and says so.
  const ToolResult sequence =
      runTool(concatenated(smallClip, {"--duration", "1", "--loop", "0.25", "-o", folder.path("seq/f-%03d.png")}));
  ASSERT_EQ(sequence.exitCode, 0) << sequence.err;
  EXPECT_NE(sequence.err.find("so the clip starts at host frame 16"), std::string::npos) << sequence.err;
  EXPECT_NE(sequence.out.find("60 files"), std::string::npos) << sequence.out;
  std::vector<TestImage> files;
  char name[32];
  for (int frame = 16; frame <= 75; ++frame) {
    std::snprintf(name, sizeof name, "seq/f-%03d.png", frame);
    files.push_back(readPng(folder.path(name)));
  }
  expectSeamless(files);
  // The head is the clip's own: the first file is host frame 16 as a still.
  const TestImage still = renderToPng(folder.path("still.png"), concatenated(smallClip, {"--frames", "16"}));
  EXPECT_EQ(largestDifference(files.front(), still), 0);
  // Without --loop the cut jumps.
  const ToolResult plain =
      runTool(concatenated(smallClip, {"--range", "16:75", "-o", folder.path("plain/f-%03d.png")}));
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_GT(meanDifference(readPng(folder.path("plain/f-075.png")), readPng(folder.path("plain/f-016.png"))),
            2 * meanDifference(files.back(), files.front()));

  // A lossless video at 30 fps from 1 s: the lead-in is video frames too.
  const std::string clip = folder.path("clip.mkv");
  const ToolResult video = runTool(concatenated(
      smallClip, {"--start", "1", "--duration", "1", "--fps", "30", "--loop", "0.5", "--codec", "ffv1", "-o", clip}));
  ASSERT_EQ(video.exitCode, 0) << video.err;
  EXPECT_NE(video.out.find("a loop: its last 15 frames crossfaded into the 15 before its first"), std::string::npos)
      << video.out;
  const std::vector<TestImage> decoded = decodeVideoFrames(clip, folder.path("decoded"));
  ASSERT_EQ(decoded.size(), 30u);
  expectSeamless(decoded);
}

// The clip keeps the length asked and a GIF carries its loop flag.
TEST(Loop, ClipsKeepTheirLengthAndAGifLoops) {
  const ScratchFolder folder;
  const std::string gif = folder.path("loop.gif");
  ASSERT_EQ(runTool(concatenated(smallClip, {"--duration", "1", "--loop", "0.5", "-o", gif})).exitCode, 0);
  auto probed = probeVideo(gif);
  EXPECT_EQ(probed["nb_read_packets"], "20");
  EXPECT_EQ(probed["duration"], "1.000000");
  EXPECT_NE(fileContents(gif).find("NETSCAPE2.0"), std::string::npos) << "a GIF without its loop flag plays once";
  const std::string mp4 = folder.path("loop.mp4");
  ASSERT_EQ(
      runTool(concatenated(smallClip, {"--duration", "2", "--fps", "29.97", "--loop", "0.5", "-o", mp4})).exitCode, 0);
  probed = probeVideo(mp4);
  EXPECT_EQ(probed["nb_read_packets"], "60");
  EXPECT_EQ(probed["duration"], "2.002000");
  expectEachFailsCleanly(
      smallClip,
      {{{"--loop", "1", "-o", folder.path("x.png")}, "a still is one frame"},
       {{"--duration", "1", "--loop", "2", "-o", folder.path("x.gif")}, "make the fade no longer than the clip"},
       {{"--start", "0.2", "--duration", "1", "--loop", "0.5", "-o", folder.path("x.gif")},
        "start the clip at 0.5 s (host frame 31) or later"},
       {{"--duration", "1", "--loop", "soon", "-o", folder.path("x.gif")}, "--loop soon: a time"}});
}

}  // namespace
