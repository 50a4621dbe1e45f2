// Recording to video through ffmpeg, checked with ffprobe.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "ToolRunner.h"
#include "VideoProbe.h"
#include "platform/PipedProcess.h"

namespace {

// "nb_read_frames,width,height,r_frame_rate" of the first video stream.
std::string probe(const std::string& path) {
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=nb_read_frames,width,height,r_frame_rate -of csv=p=0 '" +
      path + "'";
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
  // A host rate equal to the video's keeps every host frame.
  const std::vector<Case> cases = {
      {{"--frames", "12", "--fps", "24", "--host-rate", "24"}, "clip.mp4", "64,36,24/1,12"},
      {{"--range", "30:39", "--fps", "30", "--host-rate", "30"}, "clip.webm", "64,36,30/1,10"},
      {{"--range", "5:9", "--fps", "25", "--host-rate", "25"}, "clip.gif", "64,36,25/1,5"},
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
  const ToolResult result =
      runTool({"render", "--frames", "5", "-o", folder.path("clip.mp4")}, {{"PATH", folder.path()}});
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
  const ToolResult result =
      runTool({"render", "--width", "640", "--height", "360", "--frames", "20", "-o", folder.path("clip.mp4")},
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
         << "'" << platform::findProgramOnPath("ffmpeg") << "' \"${args[@]}\" " << extraArguments
         << " \"$out\" || exit $?\n"
         << "out=\"${out#file:}\"\n"
         << after << "\n";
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
    bool fullDisk;  // the file may not grow to the size of the finished clip
    const char* mentions;
  };
  const std::vector<Case> cases = {
      // ffmpeg 5.1 writes the frames, fails to write the index at the end
      // ("moov"), says so and exits with 0.
      {"no room for the trailer", "", "", true, "ffmpeg: Error writing trailer of "},
      {"an error line and status 0", "", "echo \"Error writing trailer of file:$out: No space left on device\" >&2",
       false, "ffmpeg: Error writing trailer of "},
      {"a cut-off file", "", "truncate -s 100 \"$out\"", false, "cannot be read back"},
      // It takes every frame but keeps two, so the tool, fast or slow, never
      // meets a pipe that ffmpeg closed early.
      {"frames missing", "-vf 'select=lt(n\\,2)'", "", false, "reads back as 2 frames of 64x36, not 10 of 64x36"},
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

// Each codec in each container that holds it, read back by ffprobe; the
// closing line names the codec. One case a test, so that they run side by side.
struct CodecCase {
  const char* file;
  std::vector<std::string> codec;  // none: the container's default
  const char* probed;
};

void PrintTo(const CodecCase& c, std::ostream* out) { *out << c.probed << " in " << c.file; }

class VideoCodec : public testing::TestWithParam<CodecCase> {};

TEST_P(VideoCodec, IsWrittenInTheContainersThatHoldIt) {
  const CodecCase& c = GetParam();
  const ScratchFolder folder;
  const ToolResult result = runTool(concatenated(
      {"render", "--width", "64", "--height", "36", "--frames", "4", "-o", folder.path(c.file)}, c.codec));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("(4 frames, 64x36, " + std::string(c.probed) + ", "), std::string::npos) << result.out;
  const auto probed = probeVideo(folder.path(c.file));
  EXPECT_EQ(probed.count("codec_name") ? probed.at("codec_name") : "", c.probed);
  EXPECT_EQ(probed.count("nb_read_packets") ? probed.at("nb_read_packets") : "", "4");
}

INSTANTIATE_TEST_SUITE_P(Each, VideoCodec,
                         testing::Values(CodecCase{"clip.mp4", {}, "h264"}, CodecCase{"clip.mov", {}, "h264"},
                                         CodecCase{"clip.mkv", {}, "h264"}, CodecCase{"clip.webm", {}, "vp9"},
                                         CodecCase{"clip.gif", {"--fps", "20", "--host-rate", "20"}, "gif"},
                                         CodecCase{"clip.mp4", {"--codec", "vp9"}, "vp9"},
                                         CodecCase{"clip.mkv", {"--codec", "vp9"}, "vp9"},
                                         CodecCase{"clip.mov", {"--codec", "prores"}, "prores"},
                                         CodecCase{"clip.mkv", {"--codec", "prores"}, "prores"},
                                         CodecCase{"clip.mkv", {"--codec", "ffv1"}, "ffv1"}),
                         [](const testing::TestParamInfo<CodecCase>& info) {
                           std::string name = std::string(info.param.probed) + "_in_" + info.param.file;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// --quality: ProRes's profile (read back by name), and for the codecs that
// take a rate factor a clip that grows from draft to high.
const std::vector<std::string> qualityClip = {"render",   "--width", "128",   "--height", "72",
                                              "--frames", "12",      "--set", "Chaos=0.6"};

TEST(VideoCodecs, QualityChoosesTheProResProfile) {
  const ScratchFolder folder;
  const std::pair<const char*, const char*> profiles[] = {
      {"draft", "Proxy"}, {"standard", "Standard"}, {"high", "HQ"}};
  for (const auto& [quality, profile] : profiles) {
    SCOPED_TRACE(quality);
    const ToolResult result =
        runTool(concatenated(qualityClip, {"--codec", "prores", "--quality", quality, "-o", folder.path("clip.mov")}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(probeVideo(folder.path("clip.mov"))["profile"], profile);
  }
}

class VideoQuality : public testing::TestWithParam<const char*> {};

TEST_P(VideoQuality, ChoosesTheRateFactor) {
  const ScratchFolder folder;
  const std::string file = GetParam();
  std::vector<size_t> sizes;
  for (const char* quality : {"draft", "standard", "high"}) {
    const ToolResult result = runTool(concatenated(qualityClip, {"--quality", quality, "-o", folder.path(file)}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    sizes.push_back(fileContents(folder.path(file)).size());
  }
  EXPECT_LT(sizes[0], sizes[1]);
  EXPECT_LT(sizes[1], sizes[2]);
}

INSTANTIATE_TEST_SUITE_P(Of, VideoQuality, testing::Values("clip.mp4", "clip.webm"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(std::string(info.param).find('.') + 1);
                         });

// Without --quality the clip is the standard one, as before there was a choice.
TEST(VideoCodecs, WithoutQualityTheClipIsTheStandardOne) {
  const ScratchFolder folder;
  const ToolResult plain = runTool(concatenated(qualityClip, {"-o", folder.path("plain.mp4")}));
  const ToolResult standard =
      runTool(concatenated(qualityClip, {"--quality", "standard", "-o", folder.path("standard.mp4")}));
  ASSERT_EQ(plain.exitCode, 0);
  ASSERT_EQ(standard.exitCode, 0);
  EXPECT_EQ(fileContents(folder.path("plain.mp4")), fileContents(folder.path("standard.mp4")));
}

TEST(VideoCodecs, ACodecTheContainerCannotHoldIsRefused) {
  const ScratchFolder folder;
  expectEachFailsCleanly(
      {"render", "--frames", "3"},
      {{{"--codec", "h264", "-o", folder.path("clip.webm")}, "a .webm file cannot hold h264 video; it takes vp9"},
       {{"--codec", "prores", "-o", folder.path("clip.mp4")},
        "a .mp4 file cannot hold prores video; it takes h264 or vp9"},
       {{"--codec", "ffv1", "-o", folder.path("clip.mov")}, "(ffv1 goes in .mkv)"},
       {{"--codec", "h264", "-o", folder.path("clip.gif")}, "a .gif file cannot hold h264 video; it takes gif"},
       {{"--codec", "theora", "-o", folder.path("clip.mkv")},
        "'theora' is no codec (it is one of h264, vp9, prores, ffv1, gif)"},
       {{"--quality", "best", "-o", folder.path("clip.mkv")},
        "--quality: 'best' is no quality (it is one of draft, standard, high)"},
       {{"--codec", "ffv1", "--quality", "high", "-o", folder.path("clip.mkv")},
        "does not apply to ffv1, which is lossless"},
       {{"--quality", "draft", "-o", folder.path("clip.gif")}, "does not apply to gif"},
       {{"--codec", "h264", "-o", folder.path("still.png")}, "are for a video"},
       {{"--codec", "prores", "--width", "63", "--height", "35", "-o", folder.path("clip.mov")},
        "prores video needs an even width, not 63x35"},
       {{"--codec", "vp9", "--height", "35", "-o", folder.path("clip.mkv")},
        "vp9 video needs an even width and height"}});
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
  // Lossless FFV1 takes any size.
  const ToolResult odd = runTool(
      {"render", "--width", "63", "--height", "35", "--frames", "2", "--codec", "ffv1", "-o", folder.path("odd.mkv")});
  EXPECT_EQ(odd.exitCode, 0) << odd.err;
}

TEST(RenderVideo, WrongVideoRequestsFailCleanly) {
  const ScratchFolder folder;
  expectEachFailsCleanly({"render", "--frames", "3"},
                         {{{"--width", "63", "--height", "36", "-o", folder.path("odd.mp4")}, "even width and height"},
                          {{"-o", folder.path("clip-%03d.mp4")}, "takes no frame-number field"},
                          {{"-o", folder.path("nowhere/deeper/clip.gif")}, "does not exist"}});
}

}  // namespace
