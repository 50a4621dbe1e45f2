// Numbered sequences at a video's rate (--fps) and resumed ones (--range): a
// sequence at 29.97 fps has the frames of the video of the same length, file
// for file; a sequence resumed where an interrupted one stopped is the same
// sequence, and its kept frames are not called older files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BackgroundTool.h"
#include "ImageFiles.h"
#include "ToolRunner.h"
#include "VideoProbe.h"

namespace {

const std::vector<std::string> small = {"render", "--width",       "64",    "--height",       "36",
                                        "--set",  "Fill/Stroke=1", "--set", "Shape Count=0.9"};

// "dir/f-00007.png" of `folder`.
std::string fileOf(const ScratchFolder& folder, const std::string& sequence, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "-%05d.png", frame);
  return folder.path(sequence + name);
}

int filesIn(const std::string& folder) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
  return files;
}

// --fps 29.97 for 2 s: 60 files, each the frame of the lossless video of the
// same options, with the video's spacing (steps of 2 and 3 host frames).
TEST(SequenceAtARate, HasTheFramesOfTheVideoOfTheSameLength) {
  const ScratchFolder folder;
  const std::vector<std::string> timed = {"--fps", "29.97", "--duration", "2"};
  const ToolResult sequence = runTool(concatenated(concatenated(small, timed), {"-o", folder.path("seq/f-%05d.png")}));
  ASSERT_EQ(sequence.exitCode, 0) << sequence.err;
  EXPECT_NE(sequence.out.find("(60 files, 64x36, 29.97 fps (30000/1001), 2.002 s; host frames 1 to 119 at 60 Hz"),
            std::string::npos)
      << sequence.out;
  const std::string clip = folder.path("clip.mkv");
  const ToolResult video = runTool(concatenated(concatenated(small, timed), {"--codec", "ffv1", "-o", clip}));
  ASSERT_EQ(video.exitCode, 0) << video.err;
  EXPECT_EQ(probeVideo(clip)["nb_read_packets"], "60");
  EXPECT_EQ(filesIn(folder.path("seq")), 60);
  for (const int frame : {1, 2, 31, 60}) {
    SCOPED_TRACE(frame);
    const TestImage shown = decodeVideoFrame(clip, frame - 1, folder.path("shown.png"));
    EXPECT_EQ(largestDifference(readPng(fileOf(folder, "seq/f", frame)), shown), 0);
  }
  // Frame 31 is the one on screen 30 / 29.97 s in: host frame 1 + floor(30 x 60 x 1001 / 30000) = 61.
  EXPECT_EQ(largestDifference(readPng(fileOf(folder, "seq/f", 31)),
                              renderToPng(folder.path("still.png"), concatenated(small, {"--frames", "61"}))),
            0);
}

// --host-rate takes a broadcast rate as --fps does: 29.97 fps at 59.94 Hz is
// every 2nd host frame, and 1 s at 59.94 Hz is the nearest whole number of
// host frames, said in a note.
TEST(SequenceAtARate, AHostRateIsARatioToo) {
  const ScratchFolder folder;
  const std::string clip = folder.path("clip.mkv");
  const ToolResult video = runTool(concatenated(
      small, {"--host-rate", "59.94", "--fps", "30000/1001", "--frames", "12", "--codec", "ffv1", "-o", clip}));
  ASSERT_EQ(video.exitCode, 0) << video.err;
  EXPECT_NE(video.out.find("host frames 1 to 11 at 59.94 Hz, every 2nd)"), std::string::npos) << video.out;
  const TestImage shown = decodeVideoFrame(clip, 3, folder.path("shown.png"));
  EXPECT_EQ(largestDifference(shown, renderToPng(folder.path("still.png"),
                                                 concatenated(small, {"--host-rate", "59.94", "--frames", "7"}))),
            0);

  const ToolResult second = runTool(
      concatenated(small, {"--host-rate", "60000/1001", "--duration", "1", "-o", folder.path("s/f-%03d.png")}));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.err,
            "tessaloquin: note: --duration 1 s at 59.94 Hz is no whole number of frames; the clip has 60 (1.001 s)\n");
  EXPECT_EQ(filesIn(folder.path("s")), 60);
  const ToolResult refused = runTool(concatenated(small, {"--host-rate", "59,94", "-o", folder.path("x.png")}));
  EXPECT_TRUE(isOneLineFailure(refused)) << refused.err;
  EXPECT_NE(refused.err.find("'59,94' is no host rate"), std::string::npos) << refused.err;
}

// A sequence resumed with --range FIRST:LAST is the whole one, file for file;
// the frames before FIRST are kept and not named, the stale tail after LAST is.
struct Resumed {
  const char* name;
  std::vector<std::string> whole;    // the sequence as first asked
  std::vector<std::string> resumed;  // its second half
  int files;
  int firstResumed;
};

void PrintTo(const Resumed& c, std::ostream* out) { *out << c.name; }

class ResumedSequence : public ::testing::TestWithParam<Resumed> {};

TEST_P(ResumedSequence, IsTheWholeOneAndItsKeptFramesAreNotOlderFiles) {
  const Resumed& c = GetParam();
  const ScratchFolder folder;
  ASSERT_EQ(runTool(concatenated(concatenated(small, c.whole), {"-o", folder.path("whole/f-%05d.png")})).exitCode, 0);
  // An earlier, longer render left two files after the last.
  ASSERT_EQ(runTool(concatenated(concatenated(small, c.whole), {"-o", folder.path("part/f-%05d.png")})).exitCode, 0);
  for (int frame = c.firstResumed; frame <= c.files; ++frame) std::filesystem::remove(fileOf(folder, "part/f", frame));
  for (const int stale : {c.files + 1, c.files + 2})
    std::filesystem::copy_file(fileOf(folder, "whole/f", 1), fileOf(folder, "part/f", stale));

  const ToolResult resumed =
      runTool(concatenated(concatenated(small, c.resumed), {"-o", folder.path("part/f-%05d.png")}));
  ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
  for (int frame = 1; frame <= c.files; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(largestDifference(readPng(fileOf(folder, "part/f", frame)), readPng(fileOf(folder, "whole/f", frame))),
              0);
  }
  const std::string tail = fileOf(folder, "part/f", c.files + 1) + " .. " + fileOf(folder, "part/f", c.files + 2);
  EXPECT_EQ(resumed.err, "tessaloquin: note: the folder also holds 2 older files of " +
                             folder.path("part/f-%05d.png") + " that this render did not write (" + tail +
                             "); --clean removes them\n");

  // --clean removes the tail only.
  const ToolResult cleaned =
      runTool(concatenated(concatenated(small, c.resumed), {"--clean", "-o", folder.path("part/f-%05d.png")}));
  ASSERT_EQ(cleaned.exitCode, 0) << cleaned.err;
  EXPECT_NE(cleaned.out.find("removed 2 older files"), std::string::npos) << cleaned.out;
  EXPECT_EQ(filesIn(folder.path("part")), c.files);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ResumedSequence,
    ::testing::Values(
        Resumed{"HostFrames", {"--frames", "10"}, {"--range", "6:10"}, 10, 6},
        Resumed{"ByTime", {"--duration", "0.2"}, {"--range", "7:12"}, 12, 7},
        Resumed{"AtARate", {"--fps", "29.97", "--frames", "14"}, {"--fps", "29.97", "--range", "8:14"}, 14, 8}),
    [](const ::testing::TestParamInfo<Resumed>& info) { return std::string(info.param.name); });

// The interrupt line says how to resume a sequence where it stopped, and not
// where resuming would draw other frames (a loop's fade spans the whole clip).
TEST(InterruptedSequence, SaysHowToResumeIt) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the suite under scripts/with-display.sh";
  struct Case {
    std::vector<std::string> arguments;
    bool advised;
  };
  const Case cases[] = {
      {{"--frames", "100000"}, true},
      {{"--fps", "29.97", "--frames", "100000"}, true},
      {{"--fps", "29.97", "--frames", "100000", "--loop", "1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const ScratchFolder folder;
    ToolStart start;
    start.onTerminal = true;
    BackgroundTool tool(
        concatenated(concatenated({"render", "--size", "160x90"}, c.arguments), {"-o", folder.path("seq/f-%06d.png")}),
        start);
    ASSERT_TRUE(tool.waitForError(" left")) << tool.out() << tool.err();
    tool.sendSignal(SIGINT);
    const ToolResult result = tool.wait();
    EXPECT_EQ(result.exitCode, 128 + SIGINT) << result.err;
    // An interrupted render removes the folder it made when it kept no file there.
    const int written = std::filesystem::exists(folder.path("seq")) ? filesIn(folder.path("seq")) : 0;
    const std::string advice = "; to resume, run the same command with --range " + std::to_string(written + 1) +
                               ":100000 in place of --frames, --duration or --range";
    if (c.advised)
      EXPECT_NE(result.err.find(advice), std::string::npos) << result.err;
    else
      EXPECT_EQ(result.err.find("to resume"), std::string::npos) << result.err;
  }
}

}  // namespace
