// Recording to video through ffmpeg, checked with ffprobe.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ToolRunner.h"

namespace {

// "nb_read_frames,width,height,r_frame_rate" of the first video stream.
std::string probe(const std::string& path) {
  const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                              "stream=nb_read_frames,width,height,r_frame_rate -of csv=p=0 '" + path + "'";
  std::string answer;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) answer += buffer;
    pclose(pipe);
  }
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == ',')) answer.pop_back();
  return answer;
}

TEST(RenderVideo, VideosHaveTheFramesSizeAndRateAsked) {
  const ScratchFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    std::string file;
    std::string probed;  // width,height,frame rate,frames as ffprobe prints them
  };
  const std::vector<Case> cases = {
      {{"--frames", "12", "--fps", "24"}, "clip.mp4", "64,36,24/1,12"},
      {{"--range", "30:39", "--fps", "30"}, "clip.webm", "64,36,30/1,10"},
      {{"--range", "5:9", "--fps", "25"}, "clip.gif", "64,36,25/1,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> arguments = {"render", "--width", "64", "--height", "36", "-o", folder.path(c.file)};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ToolResult result = runTool(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(probe(folder.path(c.file)), c.probed);
  }
}

TEST(RenderVideo, MissingFfmpegIsSaidBeforeAnythingIsDrawn) {
  const ScratchFolder folder;
  const ToolResult result = runTool({"render", "--frames", "5", "-o", folder.path("clip.mp4")},
                                    {{"PATH", folder.path()}});
  EXPECT_TRUE(isOneLineFailure(result)) << result.err;
  EXPECT_NE(result.err.find("needs ffmpeg"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(folder.path("clip.mp4")));
}

// An ffmpeg that stops early closes the pipe under the tool: a message, not a
// death by SIGPIPE.
TEST(RenderVideo, FfmpegThatStopsEarlyIsReported) {
  const ScratchFolder folder;
  {
    std::ofstream fake(folder.path("ffmpeg"));
    fake << "#!/bin/sh\necho 'ffmpeg: gave up' >&2\nexit 3\n";
  }
  std::filesystem::permissions(folder.path("ffmpeg"), std::filesystem::perms::owner_all);
  const ToolResult result = runTool({"render", "--width", "640", "--height", "360", "--frames", "20", "-o",
                                     folder.path("clip.mp4")},
                                    {{"PATH", folder.path() + ":/usr/bin:/bin"}});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find("ffmpeg: gave up\ntessaloquin: ffmpeg stopped taking frames"), std::string::npos)
      << result.err;
}

TEST(RenderVideo, WrongVideoRequestsFailCleanly) {
  const ScratchFolder folder;
  expectEachFailsCleanly({"render", "--frames", "3"},
                         {{{"--width", "63", "--height", "36", "-o", folder.path("odd.mp4")}, "even width and height"},
                          {{"-o", folder.path("clip-%03d.mp4")}, "takes no frame-number field"},
                          {{"-o", folder.path("nowhere/clip.gif")}, "does not exist"}});
}

}  // namespace
