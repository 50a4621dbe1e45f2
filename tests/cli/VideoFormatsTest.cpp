// The video formats: which container holds which codec at which sizes, what
// ffmpeg is told for each, and a GIF's frame timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "output/VideoFormats.h"
#include "testsupport/Results.h"

namespace {

// Checks the decisions about video files as plain values, without running ffmpeg. checkVideoFormat
// accepts or refuses a container, codec, quality and size; encoderArguments turns a container,
// codec and quality into ffmpeg's options, which valueOf and has search; the last two tests cover
// a GIF's default rate and the note on its timing. Many messages are compared whole, so a change
// of wording has to be made here as well.
TEST(VideoFormats, EachContainerHasItsDefaultCodec) {
  const std::pair<const char*, const char*> cases[] = {
      {".mp4", "h264"}, {".mov", "h264"}, {".mkv", "h264"}, {".webm", "vp9"}, {".gif", "gif"},
  };
  for (const auto& [extension, codec] : cases) {
    SCOPED_TRACE(extension);
    EXPECT_EQ(output::defaultCodecFor(extension), codec);
    // An empty quality stands for none given. It has to be used here, since gif refuses any named
    // quality.
    EXPECT_TRUE(
        testsupport::succeeded(output::checkVideoFormat(extension, output::defaultCodecFor(extension), "", 640, 360)));
  }
}

TEST(VideoFormats, AContainerTakesTheCodecsItHoldsAtTheSizesTheyTake) {
  struct Case {
    const char* extension;
    const char* codec;
    const char* quality;
    int width;
    int height;
    std::string error;  // empty: accepted
  };
  // The size rule follows the pixel format: h264 and vp9 need both sides even, prores only the
  // width, and ffv1 and gif take 641x361 or 33x17. The last rows have several faults at once and
  // fix the order of the checks, so moving a check changes which message is expected.
  const Case cases[] = {
      {".mp4", "h264", "high", 640, 360, ""},
      {".mp4", "vp9", "draft", 640, 360, ""},
      {".mkv", "vp9", "", 2, 2, ""},
      {".mov", "prores", "standard", 640, 361, ""},  // 4:2:2 halves only the width
      {".mkv", "ffv1", "", 641, 361, ""},
      {".gif", "gif", "", 33, 17, ""},
      {".mp4", "x265", "", 640, 360,
       "'x265' is no codec the tool writes; the codecs are h264, vp9, prores, ffv1 and gif"},
      {".webm", "h264", "", 640, 360,
       "a .webm file cannot hold h264 video; it takes vp9 (h264 goes in .mp4 .mov .mkv)"},
      {".mov", "vp9", "", 640, 360,
       "a .mov file cannot hold vp9 video; it takes h264 or prores (vp9 goes in .webm .mkv .mp4)"},
      {".mkv", "gif", "", 640, 360,
       "a .mkv file cannot hold gif video; it takes h264, vp9, prores or ffv1 (gif goes in .gif)"},
      {".gif", "h264", "", 640, 360, "a .gif file cannot hold h264 video; it takes gif (h264 goes in .mp4 .mov .mkv)"},
      {".mp4", "ffv1", "", 640, 360, "a .mp4 file cannot hold ffv1 video; it takes h264 or vp9 (ffv1 goes in .mkv)"},
      {".gif", "gif", "high", 640, 360,
       "--quality does not apply to gif: its colours come from a palette made for the clip"},
      {".mkv", "ffv1", "draft", 640, 360, "--quality does not apply to ffv1, which is lossless"},
      {".mp4", "h264", "", 641, 360, "h264 video needs an even width and height, not 641x360"},
      {".webm", "vp9", "", 640, 361, "vp9 video needs an even width and height, not 640x361"},
      {".mov", "prores", "", 641, 360, "prores video needs an even width, not 641x360"},
      // The first fault found is the one said: codec, container, quality, size.
      {".webm", "h264", "high", 641, 361,
       "a .webm file cannot hold h264 video; it takes vp9 (h264 goes in .mp4 .mov .mkv)"},
      {".mkv", "ffv1", "high", 641, 361, "--quality does not apply to ffv1, which is lossless"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " in " + c.extension + " at " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    const platform::Result<> checked = output::checkVideoFormat(c.extension, c.codec, c.quality, c.width, c.height);
    // A row without an error text must be accepted and a row with one refused; the next line then
    // compares the message, taking an accepted format as an empty one.
    EXPECT_EQ(checked.ok(), c.error.empty());
    EXPECT_EQ(checked ? std::string() : checked.message(), c.error);
  }
}

TEST(VideoFormats, TheUnknownCodecMessageNamesEveryCodec) {
  const auto failed = output::checkVideoFormat(".mkv", "none", "", 640, 360);
  ASSERT_FALSE(failed);
  // The names come from the tool's own list, so a codec added there but left out of the message
  // fails here.
  for (const std::string& codec : output::videoCodecNames())
    EXPECT_NE(failed.message().find(codec), std::string::npos) << codec;
}

// The value after `option` in `arguments`, or "(absent)".
std::string valueOf(const std::vector<std::string>& arguments, const std::string& option) {
  // An option that stands last has no value after it and counts as absent; without that check the
  // line would read past the end.
  const auto found = std::find(arguments.begin(), arguments.end(), option);
  return found == arguments.end() || found + 1 == arguments.end() ? "(absent)" : *(found + 1);
}

// Needed beside valueOf to show that an option is missing altogether, as valueOf also answers
// "(absent)" for one that stands last.
bool has(const std::vector<std::string>& arguments, const std::string& argument) {
  return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

TEST(VideoFormats, FfmpegIsToldTheEncoderItsQualityAndTheColours) {
  struct Case {
    const char* extension;
    const char* codec;
    const char* quality;
    const char* encoder;
    const char* level;  // -crf, or -profile:v for ProRes
    const char* pixelFormat;
    bool hdColour;   // BT.709 at limited range, tagged
    bool faststart;  // the index at the start, for .mp4 and .mov
  };
  // An empty quality gives the same level as standard. For -crf a lower number means better
  // quality, so h264 goes from 28 for draft to 12 for high, while the prores profile rises from 0
  // to 3. The container decides only faststart: the same h264 settings have it in .mp4 and not in
  // .mkv.
  const Case cases[] = {
      {".mp4", "h264", "draft", "libx264", "28", "yuv420p", true, true},
      {".mp4", "h264", "", "libx264", "18", "yuv420p", true, true},
      {".mkv", "h264", "standard", "libx264", "18", "yuv420p", true, false},
      {".mov", "h264", "high", "libx264", "12", "yuv420p", true, true},
      {".webm", "vp9", "draft", "libvpx-vp9", "40", "yuv420p", true, false},
      {".webm", "vp9", "", "libvpx-vp9", "30", "yuv420p", true, false},
      {".mp4", "vp9", "high", "libvpx-vp9", "20", "yuv420p", true, true},
      {".mov", "prores", "draft", "prores_ks", "0", "yuv422p10le", true, true},
      {".mkv", "prores", "", "prores_ks", "2", "yuv422p10le", true, false},
      {".mov", "prores", "high", "prores_ks", "3", "yuv422p10le", true, true},
      {".mkv", "ffv1", "", "ffv1", "(absent)", "bgra", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " in " + c.extension + " at '" + c.quality + "'");
    const auto arguments = output::encoderArguments(c.extension, c.codec, c.quality);
    EXPECT_EQ(valueOf(arguments, "-c:v"), c.encoder);
    // prores is steered by a profile and not by -crf. ffv1 is lossless and has neither, so its row
    // expects "(absent)".
    EXPECT_EQ(valueOf(arguments, std::string(c.codec) == "prores" ? "-profile:v" : "-crf"), c.level);
    EXPECT_EQ(valueOf(arguments, "-pix_fmt"), c.pixelFormat);
    for (const char* tag : {"-color_primaries", "-color_trc", "-colorspace"})
      EXPECT_EQ(valueOf(arguments, tag), c.hdColour ? "bt709" : "(absent)") << tag;
    EXPECT_EQ(valueOf(arguments, "-color_range"), c.hdColour ? "tv" : "(absent)");
    EXPECT_EQ(valueOf(arguments, "-movflags"), c.faststart ? "+faststart" : "(absent)");
  }
}

TEST(VideoFormats, AGifMakesItsPaletteAndLoops) {
  const auto arguments = output::encoderArguments(".gif", "gif", "");
  EXPECT_NE(valueOf(arguments, "-filter_complex").find("palettegen"), std::string::npos);
  // For ffmpeg's GIF output 0 means repeating without end, not playing no times.
  EXPECT_EQ(valueOf(arguments, "-loop"), "0");
  EXPECT_FALSE(has(arguments, "-c:v"));
  EXPECT_FALSE(has(arguments, "-movflags"));
}

TEST(VideoFormats, TheGifDefaultRateIsWholeHundredthsAndWholeHostFrames) {
  // 60 gives 20: a delay of 5/100 s, and every third host frame. 50 would also be whole hundredths
  // but does not divide 60. For 24 and 144 no rate from 10 up meets both conditions, and they give
  // 20 and 50. Host rates below 10 still give 10.
  const std::pair<int, int> cases[] = {
      {60, 20}, {50, 50}, {100, 50}, {120, 20}, {75, 25}, {30, 10}, {24, 20}, {144, 50}, {5, 10}, {1, 10},
  };
  for (const auto& [hostRate, gifRate] : cases) {
    SCOPED_TRACE(hostRate);
    EXPECT_EQ(output::defaultGifRate(hostRate), gifRate);
  }
}

TEST(VideoFormats, AGifRateThatItsDelaysCannotKeepGetsANote) {
  const std::string uneven = "a GIF stores frame delays in hundredths of a second: at ";
  const std::string evenRates = " (rates that divide 100, such as 20, 25 or 50, are even)";
  struct Case {
    timing::FrameRate rate;
    std::string note;
  };
  // The delay is 100 divided by the rate. 30 fps needs 3.33 hundredths and so alternates 3 and 4,
  // and 15 fps needs 6.67 and alternates 6 and 7. 50 fps needs exactly 2 and passes, while 60 fps
  // needs 1.67, falls below 2 and gets the other note, about slow playback, in place of the one
  // about uneven delays.
  const Case cases[] = {
      {timing::wholeRate(20), ""},
      {timing::wholeRate(25), ""},
      {timing::wholeRate(50), ""},
      {timing::wholeRate(10), ""},
      {{25, 2}, ""},  // 12.5 fps: 8/100 s
      {timing::wholeRate(30), uneven + "30 fps they alternate 3/100 and 4/100 s" + evenRates},
      {timing::wholeRate(15), uneven + "15 fps they alternate 6/100 and 7/100 s" + evenRates},
      {{30000, 1001}, uneven + "29.97 fps they alternate 3/100 and 4/100 s" + evenRates},
      {timing::wholeRate(60),
       "a GIF stores frame delays in hundredths of a second and most readers show a delay under 2/100 s as 1/10 s, "
       "so at 60 fps it plays slower than asked; 50 fps or less plays right"},
      {{60000, 1001},
       "a GIF stores frame delays in hundredths of a second and most readers show a delay under 2/100 s as 1/10 s, "
       "so at 59.94 fps it plays slower than asked; 50 fps or less plays right"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate.text());
    EXPECT_EQ(output::gifTimingNote(c.rate), c.note);
  }
}

}  // namespace
