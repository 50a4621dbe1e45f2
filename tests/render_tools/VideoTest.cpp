// Recording to video through ffmpeg, checked with ffprobe.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "PipedProcess.h"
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
  EXPECT_TRUE(isOneLineFailure(result)) << result.err;
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find("tessaloquin: ffmpeg stopped taking frames for " + folder.path("clip.mp4") +
                            ": ffmpeg failed with status 3: ffmpeg: gave up"),
            std::string::npos)
      << result.err;
}

// A fake ffmpeg in `folder`: the real one with `extraArguments` before the
// output, then `after` (a shell line; $out is the file written).
void writeFakeFfmpeg(const ScratchFolder& folder, const std::string& extraArguments, const std::string& after) {
  {
    std::ofstream fake(folder.path("ffmpeg"));
    fake << "#!/bin/bash\nargs=(\"$@\"); out=\"${args[-1]}\"; unset 'args[-1]'\n"
         << "'" << findProgramOnPath("ffmpeg") << "' \"${args[@]}\" " << extraArguments << " \"$out\" || exit $?\n"
         << "out=\"${out#file:}\"\n" << after << "\n";
  }
  std::filesystem::permissions(folder.path("ffmpeg"), std::filesystem::perms::owner_all);
}

// ffmpeg may end with status 0 and still leave no usable clip: an error line
// or a file that ffprobe cannot read back with every frame is a failure, with
// ffmpeg's message, and the clip that was there stays.
TEST(RenderVideo, AClipThatFfmpegDidNotFinishIsAFailureAndTheOldClipStays) {
  struct Case {
    const char* what;
    std::string extraArguments;  // for the fake ffmpeg; none: the real one
    std::string after;
    bool fullDisk;               // the file may not grow to the size of the finished clip
    const char* mentions;
  };
  const std::vector<Case> cases = {
      // ffmpeg 5.1 writes the frames, fails to write the index at the end
      // ("moov"), says so and exits with 0.
      {"no room for the trailer", "", "", true, "ffmpeg: Error writing trailer of "},
      {"an error line and status 0", "", "echo \"Error writing trailer of file:$out: No space left on device\" >&2",
       false, "ffmpeg: Error writing trailer of "},
      {"a cut-off file", "", "truncate -s 100 \"$out\"", false, "cannot be read back"},
      {"frames missing", "-frames:v 2", "", false, "reads back as 2 frames of 64x36, not 10 of 64x36"},
  };
  const std::vector<std::string> render = {"render", "--width", "64", "--height", "36", "--frames", "10", "-o"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder folder;
    const ScratchFolder programs;
    const std::string clip = folder.path("clip.mp4");
    ASSERT_EQ(runTool(concatenated(render, {clip})).exitCode, 0);
    const std::string good = fileContents(clip);

    EnvironmentChanges path;
    if (c.extraArguments.empty() && c.after.empty()) {
      path = {};
    } else {
      writeFakeFfmpeg(programs, c.extraArguments, c.after);
      path = {{"PATH", programs.path() + ":/usr/bin:/bin"}};
    }
    const long limit = c.fullDisk ? static_cast<long>(good.size()) - 1 : 1L << 30;
    const ToolResult result =
        runToolWithFileSizeLimit(concatenated(render, {clip, "--set", "Chaos=0.5"}), limit, path);
    EXPECT_TRUE(isOneLineFailure(result)) << "exit " << result.exitCode << ": " << result.err;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(".tessaloquin-"), std::string::npos) << "the message names the clip: " << result.err;
    EXPECT_EQ(result.out.find("wrote"), std::string::npos) << result.out;
    EXPECT_EQ(fileContents(clip), good);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"clip.mp4"});
  }
}

TEST(RenderVideo, WrongVideoRequestsFailCleanly) {
  const ScratchFolder folder;
  expectEachFailsCleanly({"render", "--frames", "3"},
                         {{{"--width", "63", "--height", "36", "-o", folder.path("odd.mp4")}, "even width and height"},
                          {{"-o", folder.path("clip-%03d.mp4")}, "takes no frame-number field"},
                          {{"-o", folder.path("nowhere/clip.gif")}, "does not exist"}});
}

}  // namespace
