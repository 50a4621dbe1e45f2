// Clips in real time: videos at the host's speed (--host-rate with --fps),
// times in seconds (--at, --start, --duration) and the GIF's frame rate.
#include <gtest/gtest.h>

#include "ImageFiles.h"
#include "ToolRunner.h"
#include "VideoProbe.h"

namespace {

const std::vector<std::string> small = {"render", "--width", "64", "--height", "36"};

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// A clip lasts as long as its host frames do at the host rate: a 30 fps clip
// of 120 host frames at 60 Hz has every 2nd of them and lasts 2 s.
struct ClipLength {
  std::vector<std::string> arguments;
  const char* file;
  const char* frames;
  const char* duration;  // as ffprobe prints it
  const char* told;      // in the closing line
};

const std::vector<ClipLength> clipLengths = {
    {{"--frames", "120"}, "clip.mp4", "120", "2.000000", "60 fps, 2 s; host frames 1 to 120 at 60 Hz, every one"},
    {{"--frames", "120", "--fps", "30"},
     "clip.mp4",
     "60",
     "2.000000",
     "30 fps, 2 s; host frames 1 to 119 at 60 Hz, every 2nd"},
    {{"--frames", "120", "--fps", "25"},
     "clip.mp4",
     "50",
     "2.000000",
     "25 fps, 2 s; host frames 1 to 118 at 60 Hz, each video frame the one on screen at its time: steps of 2 and 3"},
    {{"--frames", "100", "--fps", "25", "--host-rate", "50"},
     "clip.webm",
     "50",
     "2.000000",
     "host frames 1 to 99 at 50 Hz, every 2nd"},
    {{"--frames", "30", "--fps", "60", "--host-rate", "30"},
     "clip.mkv",
     "60",
     "1.000000",
     "host frames 1 to 30 at 30 Hz, each held for 2 video frames"},
    {{"--range", "61:120", "--fps", "20"}, "clip.mp4", "20", "1.000000", "host frames 61 to 118 at 60 Hz, every 3rd"},
    {{"--duration", "1.5", "--fps", "24"}, "clip.mp4", "36", "1.500000", "24 fps, 1.5 s"},
    // 120 host frames last 59.94 frames of 29.97 fps: 60 of them, 2.002 s.
    {{"--frames", "120", "--fps", "29.97"},
     "clip.mp4",
     "60",
     "2.002000",
     "29.97 fps (30000/1001), 2.002 s; host frames 1 to 119 at 60 Hz, each video frame the one on screen at its "
     "time: steps of 2 and 3"},
    {{"--duration", "10.01", "--fps", "30000/1001"},
     "clip.mov",
     "300",
     "10.010000",
     "29.97 fps (30000/1001), 10.01 s"},
};

// A case of a table as a test of its own, so that the cases run side by side.
class HostRateClip : public testing::TestWithParam<size_t> {};

TEST_P(HostRateClip, PlaysAtTheSpeedAHostShows) {
  const ClipLength& c = clipLengths.at(GetParam());
  SCOPED_TRACE(c.told);
  const ScratchFolder folder;
  const ToolResult result = runTool(concatenated(concatenated(small, c.arguments), {"-o", folder.path(c.file)}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(contains(result.out, c.told)) << result.out;
  const auto probed = probeVideo(folder.path(c.file));
  EXPECT_EQ(probed.count("nb_read_packets") ? probed.at("nb_read_packets") : "", c.frames);
  EXPECT_EQ(probed.count("duration") ? probed.at("duration") : "", c.duration);
}

INSTANTIATE_TEST_SUITE_P(Case, HostRateClip, testing::Range<size_t>(0, clipLengths.size()));

// Lossless video (FFV1) shows which host frame each video frame holds: the
// still of that frame number, with a sweep's value of that host frame.
struct ShownFrame {
  std::vector<std::string> clip;
  int videoFrame;
  std::vector<std::string> still;  // the same picture by frame number
};

const std::vector<ShownFrame> shownFrames = {
    // 30 fps at 60 Hz: host frames 1, 3, 5, 7, 9; the sweep reaches 0.5 on host frame 5.
    {{"--range", "1:9", "--fps", "30", "--sweep", "Shape Type=0:1"}, 2, {"--frames", "5", "--set", "Shape Type=0.5"}},
    {{"--range", "1:9", "--fps", "30", "--sweep", "Shape Type=0:1"}, 4, {"--frames", "9", "--set", "Shape Type=1"}},
    // 25 fps at 60 Hz: host frames 1, 3, 5, 8, 10, ... (floor of k x 2.4, plus 1).
    {{"--range", "1:12", "--fps", "25"}, 3, {"--frames", "8"}},
    {{"--start", "1", "--duration", "0.2", "--fps", "25"}, 4, {"--frames", "70"}},
    // 59.94 fps at 60 Hz: video frame k shows host frame 1 + floor(k x 1.001), one skipped in a thousand.
    {{"--range", "1:1002", "--fps", "59.94"}, 999, {"--frames", "1000"}},
    {{"--range", "1:1002", "--fps", "60000/1001"}, 1000, {"--frames", "1002"}},
};

class HostRateFrame : public testing::TestWithParam<size_t> {};

TEST_P(HostRateFrame, EachVideoFrameIsTheHostFrameOnScreenAtItsTime) {
  const ShownFrame& c = shownFrames.at(GetParam());
  SCOPED_TRACE(c.still[1]);
  const std::vector<std::string> look = {"--set", "Fill/Stroke=1", "--set", "Shape Count=0.9"};
  const ScratchFolder folder;
  const std::string clip = folder.path("clip.mkv");
  const ToolResult made =
      runTool(concatenated(concatenated(concatenated(small, look), c.clip), {"--codec", "ffv1", "-o", clip}));
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const TestImage shown = decodeVideoFrame(clip, c.videoFrame, folder.path("shown.png"));
  const TestImage still = renderToPng(folder.path("still.png"), concatenated(concatenated(small, look), c.still));
  ASSERT_EQ(shown.width, 64);
  EXPECT_EQ(largestDifference(shown, still), 0);
}

INSTANTIATE_TEST_SUITE_P(Case, HostRateFrame, testing::Range<size_t>(0, shownFrames.size()));

// The broadcast rates, as decimals or ratios, are the stream's exact rate in every container.
TEST(HostRate, BroadcastRatesAreTheStreamsExactRate) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--fps", "29.97", "-o", "clip.mp4"}, "30000/1001"},
      {{"--fps", "30000/1001", "-o", "clip.webm"}, "30000/1001"},
      {{"--fps", "23.976", "-o", "clip.mov"}, "24000/1001"},
      {{"--fps", "24000/1001", "--codec", "ffv1", "-o", "clip.mkv"}, "24000/1001"},
      {{"--fps", "59.94", "--codec", "prores", "-o", "clip.mov"}, "60000/1001"},
  };
  const ScratchFolder folder;
  for (const auto& [arguments, rate] : cases) {
    SCOPED_TRACE(arguments[1] + " " + arguments.back());
    std::vector<std::string> run = concatenated(small, {"--frames", "12"});
    for (const std::string& argument : arguments)
      run.push_back(argument.rfind("clip.", 0) == 0 ? folder.path(argument) : argument);
    const ToolResult result = runTool(run);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(probeVideo(run.back())["r_frame_rate"], rate);
  }
  expectEachFailsCleanly(concatenated(small, {"-o", folder.path("never.mp4")}),
                         {{{"--fps", "29.5x"}, "--fps: '29.5x' is no frame rate: a frame rate is a whole number"},
                          {{"--fps", "0"}, "a broadcast rate (23.976, 29.97, 59.94) or a ratio (24000/1001"},
                          {{"--fps", "241"}, "from 1 to 240"}});
}

// --at, --start and --duration name the frames that frame numbers name:
// frame 1 + SECONDS x HZ, the one on screen at that time.
TEST(Times, SecondsPickTheFramesTheirNumbersDo) {
  struct Case {
    std::vector<std::string> byTime;
    std::vector<std::string> byNumber;
    const char* told;
  };
  const std::vector<Case> stills = {
      {{"--at", "0"}, {"--frames", "1"}, "frame 1, on screen at 0 s at 60 Hz"},
      {{"--at", "0.5"}, {"--frames", "31"}, "frame 31, on screen at 0.5 s at 60 Hz"},
      {{"--at", "0.33"}, {"--frames", "20"}, "frame 20, on screen at 0.33 s at 60 Hz"},  // 19.8 frames in
      {{"--at", "1", "--host-rate", "50"}, {"--frames", "51"}, "frame 51, on screen at 1 s at 50 Hz"},
  };
  const ScratchFolder folder;
  for (const Case& c : stills) {
    SCOPED_TRACE(c.told);
    const ToolResult result = runTool(concatenated(concatenated(small, c.byTime), {"-o", folder.path("time.png")}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, c.told)) << result.out;
    const TestImage byNumber = renderToPng(folder.path("number.png"), concatenated(small, c.byNumber));
    EXPECT_EQ(largestDifference(readPng(folder.path("time.png")), byNumber), 0);
  }

  const ToolResult sequence =
      runTool(concatenated(small, {"--start", "1", "--duration", "0.05", "-o", folder.path("seq/time-%d.png")}));
  ASSERT_EQ(sequence.exitCode, 0) << sequence.err;
  EXPECT_TRUE(contains(sequence.out, "(3 files, 64x36, frames 61 to 63, 0.05 s from 1 s at 60 Hz)")) << sequence.out;
  const ToolResult numbered =
      runTool(concatenated(small, {"--range", "61:63", "-o", folder.path("seq/number-%d.png")}));
  ASSERT_EQ(numbered.exitCode, 0) << numbered.err;
  for (const char* frame : {"61", "62", "63"}) {
    SCOPED_TRACE(frame);
    const TestImage byTime = readPng(folder.path(std::string("seq/time-") + frame + ".png"));
    ASSERT_EQ(byTime.width, 64);
    EXPECT_EQ(largestDifference(byTime, readPng(folder.path(std::string("seq/number-") + frame + ".png"))), 0);
  }
}

TEST(Times, TimesThatCannotBeKeptFailClearly) {
  const ScratchFolder folder;
  const std::string still = folder.path("still.png");
  const std::string sequence = folder.path("f-%d.png");
  const std::string clip = folder.path("clip.mp4");
  expectEachFailsCleanly(small, {
                                    {{"--duration", "0.01", "-o", sequence},
                                     "--duration 0.01 is not a whole number of host frames at 60 Hz"},
                                    {{"--duration", "0.5", "--fps", "25", "-o", clip},
                                     "--duration 0.5 is not a whole number of video frames at 25 fps"},
                                    {{"--duration", "0", "-o", sequence}, "longer than 0"},
                                    {{"--at", "1", "-o", sequence}, "--at picks the frame of a still"},
                                    {{"--duration", "1", "-o", still}, "a still is one frame"},
                                    {{"--start", "1", "-o", clip}, "--start needs --duration"},
                                    {{"--at", "-1", "-o", still}, "--at -1: a time is seconds"},
                                    {{"--at", "1e3", "-o", still}, "a time is seconds"},
                                    {{"--at", "1.0000001", "-o", still}, "at most 6 decimals"},
                                    {{"--at", "2000000", "-o", still}, "beyond the last"},
                                    {{"--at", "1", "--frames", "3", "-o", still}, "excludes"},
                                    {{"--host-rate", "0", "-o", still}, "--host-rate"},
                                });
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

// A GIF's frame delays are hundredths of a second: without --fps it gets a
// rate they keep exactly (and whole host frames); a rate they cannot keep is
// written as asked, with a note. ffprobe reads the delays as most readers
// play them: one under 2/100 s becomes 10/100 s.
TEST(Gif, DefaultsToARateItsDelaysKeepAndSaysSo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* delays;  // the first frames' delays in hundredths, as read back
    const char* told;    // in the closing line
    const char* noted;   // on standard error; empty: nothing
  };
  const std::vector<Case> cases = {
      {{"--frames", "12"}, "5 5 5 5", "20 fps (the GIF default), 0.2 s; host frames 1 to 10 at 60 Hz, every 3rd", ""},
      {{"--frames", "8", "--host-rate", "50"}, "2 2 2 2 2 2 2 2", "50 fps (the GIF default)", ""},
      {{"--frames", "8", "--fps", "25"}, "4 4 4 4", "25 fps, 0.16 s", ""},
      {{"--frames", "8", "--fps", "30"}, "3 4 3 3", "30 fps", "alternate 3/100 and 4/100 s"},
      {{"--frames", "8", "--fps", "60"}, "2 10 2", "60 fps", "so at 60 fps it plays slower than asked"},
  };
  const ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    const std::string gif = folder.path("clip.gif");
    const ToolResult result = runTool(concatenated(concatenated(small, c.arguments), {"-o", gif}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, c.told)) << result.out;
    if (*c.noted == '\0') {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_TRUE(contains(result.err, "tessaloquin: note: a GIF stores frame delays")) << result.err;
      EXPECT_TRUE(contains(result.err, c.noted)) << result.err;
    }
    EXPECT_EQ(packetDurations(gif).rfind(c.delays, 0), 0u) << packetDurations(gif);
  }
}

}  // namespace
