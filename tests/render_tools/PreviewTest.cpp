// `preview` driven for a few frames under the test display (Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ImageFiles.h"
#include "ToolRunner.h"

namespace {

TEST(Preview, DrawsThePluginAndThePanelAndSavesFrameAndPreset) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the suite under scripts/with-display.sh";
  const ScratchFolder folder;
  const ToolResult result =
      runTool({"preview", "--width", "320", "--height", "480", "--frames", "5", "--save-at", "3", "--save-dir",
               folder.path(), "--screenshot", folder.path("window.png"), "--set", "Shape Type=0.45",
               "--set", "Fill/Stroke=1", "--stats"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("stats: 5 frames drawn at 320x480"), std::string::npos) << result.out;

  const TestImage window = readPng(folder.path("window.png"));
  ASSERT_EQ(window.width, 320);
  ASSERT_EQ(window.height, 480);
  const TestImage saved = readPng(folder.path("frame-000003.png"));
  ASSERT_EQ(saved.width, 320);

  // The panel covers the top left of the window; below it the window shows the
  // plug-in's frame 5, not the saved frame 3 and not the panel.
  const ToolResult fifth = runTool({"render", "--width", "320", "--height", "480", "--frames", "5", "--set",
                                    "Shape Type=0.45", "--set", "Fill/Stroke=1", "-o", folder.path("fifth.png")});
  ASSERT_EQ(fifth.exitCode, 0) << fifth.err;
  const TestImage plugin = readPng(folder.path("fifth.png"));
  int panelPixels = 0, differentBelowPanel = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 320; ++x) {
      const size_t at = (static_cast<size_t>(y) * 320 + x) * 4;
      const bool same = std::equal(&window.bytes[at], &window.bytes[at] + 4, &plugin.bytes[at]);
      if (y < 40 && !same) ++panelPixels;
      if (y > 470 && !same) ++differentBelowPanel;
    }
  }
  EXPECT_GT(panelPixels, 40 * 320 / 2) << "no panel drawn over the top of the window";
  EXPECT_EQ(differentBelowPanel, 0) << "the window does not show the plug-in's frame";

  // The saved preset holds all 16 values and reproduces the saved frame.
  std::ifstream presetFile(folder.path("frame-000003.json"));
  const nlohmann::json preset = nlohmann::json::parse(presetFile);
  EXPECT_EQ(preset.size(), 16u);
  EXPECT_FLOAT_EQ(preset.at("Shape Type").get<float>(), 0.45f);
  const ToolResult again = runTool({"render", "--width", "320", "--height", "480", "--frames", "3", "--preset",
                                    folder.path("frame-000003.json"), "-o", folder.path("again.png")});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(largestDifference(saved, readPng(folder.path("again.png"))), 0);
}

TEST(Preview, WithoutADisplayItSaysSo) {
  const ToolResult result = runTool({"preview", "--frames", "1"}, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  EXPECT_TRUE(isOneLineFailure(result)) << result.err;
  EXPECT_NE(result.err.find("needs a display"), std::string::npos) << result.err;
}

TEST(Preview, WrongRequestsFailCleanly) {
  const ScratchFolder folder;
  expectEachFailsCleanly({"preview", "--frames", "1"},
                         {{{"--save-dir", folder.path("missing")}, "does not exist"},
                          {{"--screenshot", folder.path("shot.bmp")}, "written as .png"},
                          {{"--preset", folder.path("none.json")}, "cannot read the preset"}});
}

}  // namespace
