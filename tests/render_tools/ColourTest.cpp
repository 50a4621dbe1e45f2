// Colours of videos as players show them: H.264, VP9 and ProRes converted with
// the BT.709 matrix at limited range and tagged so, in every container;
// decoded back with the tags honoured, each flat area of the picture keeps
// the colour of the PNG of the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>

#include "ToolRunner.h"
#include "VideoProbe.h"

namespace {

// Filled shapes, large and few, so that the frame has wide areas of one colour.
const std::vector<std::string> flatPicture = {"--width",          "320",   "--height",    "180",   "--set",
                                              "Fill/Stroke=true", "--set", "Base Size=1", "--set", "Shape Count=0.2"};

// Whether the pixel at (x, y) and every pixel within `radius` of it have the same colour.
bool isFlat(const TestImage& image, int x, int y, int radius) {
  const uint8_t* centre = &image.bytes[(static_cast<size_t>(y) * image.width + x) * 4];
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const uint8_t* other = &image.bytes[(static_cast<size_t>(y + dy) * image.width + x + dx) * 4];
      if (!std::equal(centre, centre + 3, other)) return false;
    }
  return true;
}

// How the flat areas of a picture came back. Each flat area is one colour of
// the PNG; a wrong matrix or range moves its colour as a whole (green
// 40,255,0 read with the other matrix comes back as about 24,219,0), while the
// codec's compression scatters single pixels around it.
struct FlatDifference {
  int largestShift = 0;       // the largest difference of an area's mean colour from its PNG colour, of 255
  std::string shiftedColour;  // the PNG colour of that area, "r,g,b"
  long flatPixels = 0;        // pixels in flat areas
  long colourPixels = 0;      // of them, those of a shape's colour (brighter than the background)
  long pixelsOff = 0;         // of them, those further than 2/255 from their PNG colour
};

FlatDifference compareFlatAreas(const TestImage& expected, const TestImage& decoded) {
  constexpr int radius = 8;         // a pixel is flat when all within 8 pixels are of its colour
  constexpr long areaPixels = 100;  // a colour counts as an area from this many flat pixels
  struct Area {
    long pixels = 0;
    double sums[3] = {0, 0, 0};
  };
  std::map<std::array<int, 3>, Area> areas;
  FlatDifference result;
  for (int y = radius; y < expected.height - radius; ++y)
    for (int x = radius; x < expected.width - radius; ++x) {
      if (!isFlat(expected, x, y, radius)) continue;
      const size_t at = (static_cast<size_t>(y) * expected.width + x) * 4;
      const std::array<int, 3> colour = {expected.bytes[at], expected.bytes[at + 1], expected.bytes[at + 2]};
      Area& area = areas[colour];
      ++area.pixels;
      int largest = 0;
      for (int c = 0; c < 3; ++c) {
        area.sums[c] += decoded.bytes[at + c];
        largest = std::max(largest, std::abs(colour[c] - decoded.bytes[at + c]));
      }
      ++result.flatPixels;
      if (colour[0] + colour[1] > 64) ++result.colourPixels;
      if (largest > 2) ++result.pixelsOff;
    }
  for (const auto& [colour, area] : areas) {
    if (area.pixels < areaPixels) continue;
    for (int c = 0; c < 3; ++c) {
      const int shift = static_cast<int>(std::lround(std::abs(area.sums[c] / area.pixels - colour[c])));
      if (shift <= result.largestShift) continue;
      result.largestShift = shift;
      result.shiftedColour =
          std::to_string(colour[0]) + "," + std::to_string(colour[1]) + "," + std::to_string(colour[2]);
    }
  }
  return result;
}

struct CodecInContainer {
  const char* file;
  const char* codec;
};

void PrintTo(const CodecInContainer& c, std::ostream* out) { *out << c.codec << " in " << c.file; }

// One codec and container a case, so that the cases run side by side.
class VideoColourOfACodec : public testing::TestWithParam<CodecInContainer> {};

TEST_P(VideoColourOfACodec, KeepsTheColoursOfThePngWhenItsTagsAreHonoured) {
  const ScratchFolder folder;
  const TestImage still =
      renderToPng(folder.path("still.png"), concatenated({"render", "--frames", "30"}, flatPicture));
  ASSERT_GT(still.width, 0);
  const CodecInContainer& c = GetParam();
  const std::string clip = folder.path(c.file);
  const ToolResult result = runTool(
      concatenated({"render", "--range", "30:31", "--fps", "60", "--codec", c.codec, "-o", clip}, flatPicture));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  auto probed = probeVideo(clip);
  EXPECT_EQ(probed["color_primaries"] + "/" + probed["color_transfer"] + "/" + probed["color_space"] + "/" +
                probed["color_range"],
            "bt709/bt709/bt709/tv");
  const TestImage decoded = decodeVideoFrameAsTagged(clip, 0, folder.path("decoded.rgba"));
  ASSERT_EQ(decoded.width, still.width);
  ASSERT_EQ(decoded.height, still.height);
  const FlatDifference difference = compareFlatAreas(still, decoded);
  EXPECT_GT(difference.colourPixels, 2000) << "the picture has too few flat coloured areas to judge";
  EXPECT_LE(difference.largestShift, 2) << "the flat area of " << difference.shiftedColour;
  EXPECT_LE(difference.pixelsOff, difference.flatPixels / 200)
      << "of " << difference.flatPixels << " flat pixels, more than 2/255 off their colour";
}

INSTANTIATE_TEST_SUITE_P(Each, VideoColourOfACodec,
                         testing::Values(CodecInContainer{"clip.mp4", "h264"}, CodecInContainer{"clip.mov", "h264"},
                                         CodecInContainer{"clip.mkv", "h264"}, CodecInContainer{"clip.webm", "vp9"},
                                         CodecInContainer{"clip.mkv", "vp9"}, CodecInContainer{"clip.mp4", "vp9"},
                                         CodecInContainer{"clip.mov", "prores"},
                                         CodecInContainer{"clip.mkv", "prores"}),
                         [](const testing::TestParamInfo<CodecInContainer>& info) {
                           std::string name = std::string(info.param.codec) + "_in_" + info.param.file;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// FFV1 stays lossless RGB: every pixel of every kind as in the PNG, no YUV tags.
// The GIF keeps the palette made for the clip, with no tags either.
TEST(VideoColour, LosslessAndGifClipsStayRgb) {
  const ScratchFolder folder;
  const TestImage still =
      renderToPng(folder.path("still.png"), concatenated({"render", "--frames", "30"}, flatPicture));
  const std::string lossless = folder.path("clip.mkv");
  ASSERT_EQ(
      runTool(concatenated({"render", "--range", "30:31", "--codec", "ffv1", "-o", lossless}, flatPicture)).exitCode,
      0);
  EXPECT_EQ(largestDifference(decodeVideoFrame(lossless, 0, folder.path("ffv1.png")), still), 0);
  EXPECT_NE(probeVideo(lossless)["color_range"], "tv");
  const std::string gif = folder.path("clip.gif");
  ASSERT_EQ(runTool(concatenated({"render", "--range", "30:33", "-o", gif}, flatPicture)).exitCode, 0);
  EXPECT_NE(probeVideo(gif)["color_space"], "bt709");
  const FlatDifference difference = compareFlatAreas(still, decodeVideoFrame(gif, 0, folder.path("gif.png")));
  EXPECT_LE(difference.largestShift, 2) << "the GIF's palette is made for the clip's own colours";
}

}  // namespace
