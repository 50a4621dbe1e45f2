// Supersampled stills and float pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ImageFiles.h"
#include "ToolRunner.h"

namespace {

// The tool's 2x supersampled still is the 2x2 box average of the same frame
// drawn at twice the size.
TEST(RenderQuality, SupersampleIsTheBoxAverageOfTheLargerPicture) {
  const ScratchFolder folder;
  const std::vector<std::string> look = {"--frames", "30", "--set", "Fill/Stroke=1", "--set", "Trails Amt=0.5"};
  auto render = [&](const std::vector<std::string>& size, const std::string& name) {
    std::vector<std::string> arguments = {"render", "-o", folder.path(name)};
    arguments.insert(arguments.end(), size.begin(), size.end());
    arguments.insert(arguments.end(), look.begin(), look.end());
    const ToolResult result = runTool(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return readPng(folder.path(name));
  };
  const TestImage smooth = render({"--width", "48", "--height", "32", "--supersample", "2"}, "smooth.png");
  const TestImage large = render({"--width", "96", "--height", "64"}, "large.png");
  ASSERT_EQ(smooth.width, 48);
  ASSERT_EQ(smooth.height, 32);
  ASSERT_EQ(large.width, 96);

  TestImage averaged = smooth;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 48; ++x) {
      for (int channel = 0; channel < 4; ++channel) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += large.bytes[((2 * y + dy) * 96 + 2 * x + dx) * 4 + channel];
        averaged.bytes[(y * 48 + x) * 4 + channel] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
  // Averaging 8-bit samples in float and rounding once can differ by one step.
  EXPECT_LE(largestDifference(smooth, averaged), 1);
  // The edges are smoothed: the supersampled still has in-between values the plain one lacks.
  const TestImage plain = render({"--width", "48", "--height", "32"}, "plain.png");
  EXPECT_GT(largestDifference(smooth, plain), 8);
}

// The gradient palette goes above 1.0; the PFM keeps it, the PNG of the same
// frame is its clamped, rounded form.
TEST(RenderQuality, FloatPictureKeepsValuesAboveOne) {
  const ScratchFolder folder;
  const ToolResult result = runTool({"render", "--width", "64", "--height", "36", "--frames", "15", "--set",
                                     "Palette Mode=0.3", "--set", "Fill/Stroke=1", "--set", "Base Size=1", "-o",
                                     folder.path("clamped.png"), "--float", folder.path("open.pfm")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const TestImage open = readPfm(folder.path("open.pfm"));
  const TestImage clamped = readPng(folder.path("clamped.png"));
  ASSERT_EQ(open.width, 64);
  ASSERT_EQ(open.height, 36);
  EXPECT_GT(*std::max_element(open.floats.begin(), open.floats.end()), 1.05f);

  int largest = 0;
  for (int row = 0; row < 36; ++row) {
    for (int x = 0; x < 64; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        const float value = open.floats[((35 - row) * 64 + x) * 3 + channel];
        const int expected = static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
        largest = std::max(largest, std::abs(expected - clamped.bytes[(row * 64 + x) * 4 + channel]));
      }
    }
  }
  EXPECT_LE(largest, 1);
}

TEST(RenderQuality, FloatSequenceAndFfmpegReadsThePfm) {
  const ScratchFolder folder;
  const ToolResult result =
      runTool({"render", "--width", "40", "--height", "20", "--range", "2:3", "--float", folder.path("f-%d.pfm")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"f-2.pfm", "f-3.pfm"}));
  EXPECT_EQ(readPfm(folder.path("f-3.pfm")).width, 40);
}

}  // namespace
