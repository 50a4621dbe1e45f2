// `preview` driven for a few frames under the test display (Xvfb).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "ImageFiles.h"
#include "ToolRunner.h"
#include "plugin/ShapeKinds.h"

namespace {

// The preview shows frames at the host rate whatever the display refreshes
// at (Xvfb's is 144 Hz): never faster, and it says the rate it reached.
TEST(Preview, IsPacedAtTheHostRate) {
  // A missing display fails the test instead of skipping it, and stops it before the tool is run.
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the suite under scripts/with-display.sh";
  for (const char* rate : {"20", "40"}) {
    SCOPED_TRACE(rate);
    const ToolResult result =
        runTool({"preview", "--width", "128", "--height", "128", "--frames", "45", "--host-rate", rate, "--stats"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string said = std::string("stats: paced at ") + rate + " Hz, ";
    const size_t at = result.out.find(said);
    ASSERT_NE(at, std::string::npos) << result.out;
    // atof reads the number right after the prefix and stops at the first character that can't
    // belong to it. It gives 0 when no number stands there, which the check for more than 0 turns
    // into a failure.
    const double reached = std::atof(result.out.c_str() + at + said.size());
    EXPECT_GT(reached, 0.0) << result.out;
    // Two percent of slack for timing: at most 20.4 for a rate of 20 and 40.8 for 40. There is no
    // lower limit beyond 0, so a slow machine that falls behind the rate still passes.
    EXPECT_LE(reached, std::atof(rate) * 1.02) << result.out;
  }
}

TEST(Preview, DrawsThePluginAndThePanelAndSavesFrameAndPreset) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the suite under scripts/with-display.sh";
  const ScratchFolder folder;
  // The save comes at frame 3 and the screenshot after frame 5, so the two pictures come from
  // different frames and are each compared with a render of their own length.
  const ToolResult result = runTool({"preview", "--width", "320", "--height", "480", "--frames", "5", "--save-at", "3",
                                     "--save-dir", folder.path(), "--screenshot", folder.path("window.png"), "--set",
                                     "Shape Type=0.45", "--set", "Fill/Stroke=1", "--stats"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("stats: 5 frames drawn at 320x480"), std::string::npos) << result.out;

  const TestImage window = readPng(folder.path("window.png"));
  // The pixel loop below indexes with a fixed 320 by 480, so a window of another size has to stop
  // the test here.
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
      // Four bytes a pixel, row by row from the top: x 2 in row 1 starts at byte (320 + 2) * 4 =
      // 1288.
      const size_t at = (static_cast<size_t>(y) * 320 + x) * 4;
      const bool same = std::equal(&window.bytes[at], &window.bytes[at] + 4, &plugin.bytes[at]);
      if (y < 40 && !same) ++panelPixels;
      // Rows 471 to 479, the bottom nine, stand for the part the panel leaves free. A panel that
      // grew down to them would fail the test even if the plug-in drew correctly.
      if (y > 470 && !same) ++differentBelowPanel;
    }
  }
  // More than 6400 of the 12800 pixels in the top 40 rows must differ. Half is enough, because the
  // panel need not span the width and may match the picture in places.
  EXPECT_GT(panelPixels, 40 * 320 / 2) << "no panel drawn over the top of the window";
  EXPECT_EQ(differentBelowPanel, 0) << "the window does not show the plug-in's frame";

  // The saved preset holds all 16 values, a stepped one by its step's name
  // and any other as its number, and reproduces the saved frame.
  std::ifstream presetFile(folder.path("frame-000003.json"));
  const nlohmann::json preset = nlohmann::json::parse(presetFile);
  EXPECT_EQ(preset.size(), 16u);
  // The expected name is looked up in the plug-in's own table, so renaming a shape kind there
  // needs no change here.
  EXPECT_EQ(preset.at("Shape Type"), plugin::shapekind::drawnForSlider(0.45f).name);
  EXPECT_FLOAT_EQ(preset.at("Fill/Stroke").get<float>(), 1.0f);
  // Three frames, because render's picture is the last one it draws and the preset was saved at
  // frame 3. Any value lost or rounded visibly in the preset would show as a difference.
  const ToolResult again = runTool({"render", "--width", "320", "--height", "480", "--frames", "3", "--preset",
                                    folder.path("frame-000003.json"), "-o", folder.path("again.png")});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(largestDifference(saved, readPng(folder.path("again.png"))), 0);
}

TEST(Preview, WithoutADisplayItSaysSo) {
  // Both variables are overridden, since a window can be opened through X11 or through Wayland.
  const ToolResult result =
      runTool({"preview", "--frames", "1"}, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  EXPECT_TRUE(isOneLineFailure(result)) << result.err;
  EXPECT_NE(result.err.find("needs a display"), std::string::npos) << result.err;
}

TEST(Preview, WrongRequestsFailCleanly) {
  const ScratchFolder folder;
  // With one frame drawn, a save at 3 or a key at 2 is already too late. The malformed keys each
  // break one thing: '1:X' has a valid frame but an unknown key, '0:H' a known key but a frame
  // before the first, and 'H' no frame at all.
  expectEachFailsCleanly(
      {"preview", "--frames", "1"},
      {{{"--save-dir", folder.path("missing")}, "does not exist"},
       {{"--screenshot", folder.path("shot.bmp")}, "written as .png"},
       {{"--preset", folder.path("none.json")}, "cannot read the preset"},
       // A scripted save or key after the last frame would silently not happen.
       {{"--save-at", "3"}, "--save-at 3 comes after the last frame (--frames 1): nothing would be saved"},
       {{"--key-at", "2:H"}, "--key-at 2:H comes after the last frame (--frames 1): the key would never be pressed"},
       {{"--key-at", "1:X"},
        "--key-at takes FRAME:KEY with a frame from 1 and one of the keys S, R, H, F, Space, "
        "Esc, Q, not '1:X'"},
       {{"--key-at", "0:H"}, "not '0:H'"},
       {{"--key-at", "H"}, "not 'H'"},
       {{"--watch", folder.path("none.so")}, "cannot load " + folder.path("none.so") + ": there is no such file"}});
}

// Pixels of the panel's controls: the frames of sliders and checkboxes and
// the slider grabs are blue, the panel's background and text are not.
bool isControlBlue(const TestImage& image, int x, int y) {
  const uint8_t* rgba = &image.bytes[(static_cast<size_t>(y) * image.width + x) * 4];
  // Blue must be bright enough and stand out from red; green is not looked at. (20, 30, 60)
  // passes, as 60 is over 45 and over 20 + 25, while a light grey (200, 200, 200) fails the second
  // test. The sum is computed as int, so a high red can't wrap around.
  return rgba[2] > 45 && rgba[2] > rgba[0] + 25;
}

// Covers the rows from top to top + height - 1; top + height is the first row after it.
struct Span {
  int top;
  int height;
};

// The runs of control blue down the column `x`.
std::vector<Span> blueRunsDown(const TestImage& image, int x) {
  std::vector<Span> runs;
  for (int y = 0; y < image.height; ++y) {
    if (!isControlBlue(image, x, y)) continue;
    // A new run starts when a gap lies between the last run's end and y. Blue rows 10, 11 and 14
    // give {10, 2} and {14, 1}: at 11 the run ends at 11 and is extended, at 14 it ends at 12, so
    // another is begun with height 0 and set to 1 below.
    if (runs.empty() || runs.back().top + runs.back().height < y) runs.push_back({y, 0});
    runs.back().height = y - runs.back().top + 1;
  }
  return runs;
}

// Whether the rows of `a` and `b` are the same from x 20 to 280.
bool sameRows(const TestImage& image, const Span& a, const Span& b) {
  // Checked first, so that the loop, which counts the rows of a, doesn't read past the end of b.
  if (a.height != b.height) return false;
  for (int row = 0; row < a.height; ++row) {
    const size_t first = (static_cast<size_t>(a.top + row) * image.width + 20) * 4;
    const size_t second = (static_cast<size_t>(b.top + row) * image.width + 20) * 4;
    if (!std::equal(&image.bytes[first], &image.bytes[first] + 260 * 4, &image.bytes[second])) return false;
  }
  return true;
}

TEST(Preview, ThePanelFitsAControlForEveryParameterOfItsKind) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the suite under scripts/with-display.sh";
  const ScratchFolder folder;
  // One shape, far right of the panel; every slider compared below at 0.45.
  const ToolResult result = runTool({"preview",
                                     "--width",
                                     "900",
                                     "--height",
                                     "600",
                                     "--frames",
                                     "4",
                                     "--save-at",
                                     "2",
                                     "--save-dir",
                                     folder.path(),
                                     "--screenshot",
                                     folder.path("window.png"),
                                     "--set",
                                     "Shape Count=0",
                                     "--set",
                                     "Zoom / Camera=0",
                                     "--set",
                                     "Fill/Stroke=1",
                                     "--set",
                                     "Shape Type=0.45",
                                     "--set",
                                     "Orbit Spin=0.45",
                                     "--set",
                                     "Base Size=0.45",
                                     "--set",
                                     "Palette Mode=0.45",
                                     "--set",
                                     "Color A / Hue=0.45",
                                     "--set",
                                     "Mirror Mode=0.45",
                                     "--set",
                                     "Chaos=0.45"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const TestImage window = readPng(folder.path("window.png"));
  ASSERT_EQ(window.width, 900);

  // Left of the panel's controls (x 25) every one of the 16 shows below the
  // title bar, the "saved ..." line above them; at x 60, past the checkbox of
  // "Fill/Stroke" (index 4), only the 15 sliders.
  const std::vector<Span> controls = blueRunsDown(window, 25);
  const std::vector<Span> sliders = blueRunsDown(window, 60);
  // These two counts must hold before the loop below, which indexes both lists by parameter.
  ASSERT_EQ(controls.size(), 1u + 16u) << "the panel does not show every parameter";
  ASSERT_EQ(sliders.size(), 1u + 15u) << "a boolean parameter is not a checkbox";
  // Run 0 is the line above the controls, so parameter p is run p + 1.
  for (size_t index = 1; index < controls.size(); ++index) {
    const size_t parameter = index - 1;
    EXPECT_EQ(controls[index].height, controls[1].height) << "parameter " << parameter;
    if (parameter == 4) continue;
    // The checkbox has no run at x 60, so the sliders after it sit one place earlier in their
    // list: parameter 3 is run 4 in both lists, but parameter 5 is controls[6] and sliders[5].
    EXPECT_EQ(sliders[parameter < 4 ? index : index - 1].top, controls[index].top) << "parameter " << parameter;
  }
  EXPECT_LT(controls.back().top + controls.back().height, 600 - 10) << "the panel runs off the window";

  // Sliders at the same value look the same, but for the step's name that the
  // stepped ones of this plug-in show beside the value.
  const auto row = [&controls](size_t parameter) { return controls[parameter + 1]; };
  // These two pairs of plain sliders come first because they show that equal values give equal
  // rows. Rows 2, 7 and 12 then serve as the plain side of the comparisons below, where a
  // difference therefore points to the step's name.
  EXPECT_TRUE(sameRows(window, row(2), row(3))) << "Orbit Spin and Base Size differ at the same value";
  EXPECT_TRUE(sameRows(window, row(7), row(12))) << "Color A / Hue and Chaos differ at the same value";
  EXPECT_FALSE(sameRows(window, row(1), row(2))) << "Shape Type shows no shape kind";
  EXPECT_FALSE(sameRows(window, row(6), row(7))) << "Palette Mode shows no palette";
  EXPECT_FALSE(sameRows(window, row(11), row(12))) << "Mirror Mode shows no fold";
}

using KeyCheck = std::function<void(const ScratchFolder& folder, const ToolResult& result, const TestImage& window)>;

const std::vector<std::string> shapeType = {"--set", "Shape Type=0.45"};

// The plug-in's frame N, as the preview draws it, at the given size and values.
TestImage pluginFrame(const ScratchFolder& folder, long frame, int width, int height,
                      const std::vector<std::string>& settings) {
  // Each call writes to the same plugin.png, so a check that needs two frames has to keep the
  // returned images, not the file.
  return renderToPng(folder.path("plugin.png"),
                     concatenated({"render", "--width", std::to_string(width), "--height", std::to_string(height),
                                   "--frames", std::to_string(frame)},
                                  settings));
}

struct KeyCase {
  std::vector<std::string> keys;  // --key-at FRAME:KEY
  // Called after the tool has exited with 0 and its screenshot has been read; the folder still
  // holds what the run saved.
  KeyCheck check;
};

// GoogleTest finds this by its name and the argument's type, and uses it to show the case as its
// keys instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
  for (const std::string& key : c.keys) *out << key << " ";
}

std::vector<KeyCase> keyCases() {
  return {
      {{"2:H"},
       [](const ScratchFolder& folder, const ToolResult&, const TestImage& window) {
         // Frame 8 is the last frame of the run, so the panel must still be hidden six frames
         // after the key. A difference of 0 leaves no room for a single panel pixel.
         EXPECT_EQ(largestDifference(window, pluginFrame(folder, 8, 320, 240, shapeType)), 0) << "the panel shows";
       }},
      {{"2:H", "5:h"},
       [](const ScratchFolder& folder, const ToolResult&, const TestImage& window) {
         // The second press is lower case, so this also holds that a key's case doesn't matter.
         EXPECT_GT(largestDifference(window, pluginFrame(folder, 8, 320, 240, shapeType)), 0) << "no panel";
       }},
      {{"2:R", "2:H"},
       [](const ScratchFolder& folder, const ToolResult&, const TestImage& window) {
         // Both keys fall on one frame and both must act: R drops the Shape Type given on the
         // command line, hence the render without settings, and H clears the panel out of the
         // comparison.
         EXPECT_EQ(largestDifference(window, pluginFrame(folder, 8, 320, 240, {})), 0) << "not the defaults";
       }},
      // Xvfb's screen (scripts/with-display.sh) is larger than the window.
      {{"2:F", "2:H"},
       [](const ScratchFolder& folder, const ToolResult&, const TestImage& window) {
         // A failed assertion here leaves just this check, before a render at the wrong size is
         // compared.
         ASSERT_GT(window.width, 320);
         ASSERT_GT(window.height, 240);
         EXPECT_EQ(largestDifference(window, pluginFrame(folder, 8, window.width, window.height, shapeType)), 0)
             << "the plug-in does not fill the screen";
       }},
      {{"2:F", "5:F"},
       [](const ScratchFolder&, const ToolResult&, const TestImage& window) {
         EXPECT_EQ(window.width, 320);
         EXPECT_EQ(window.height, 240);
       }},
      {{"3:S"},
       [](const ScratchFolder& folder, const ToolResult& result, const TestImage&) {
         EXPECT_NE(result.out.find("(frame 3)"), std::string::npos) << result.out;
         // The panel is never hidden in this run, so a match with the bare render also shows that
         // saved frames leave it out.
         EXPECT_EQ(
             largestDifference(readPng(folder.path("frame-000003.png")), pluginFrame(folder, 3, 320, 240, shapeType)),
             0);
       }},
      {{"3:Esc"},
       [](const ScratchFolder& folder, const ToolResult& result, const TestImage&) {
         // The run is asked for 8 frames; a screenshot at frame 3 shows that Esc ended it early
         // and that the picture is still written on the way out.
         EXPECT_NE(result.out.find("wrote " + folder.path("window.png") + " (320x240, frame 3)"), std::string::npos)
             << result.out;
       }},
  };
}

// One case a test, so that the previews run side by side.
class PreviewKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PreviewKey, EachKeyDoesWhatThePanelSays) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the suite under scripts/with-display.sh";
  const KeyCase& c = GetParam();
  const ScratchFolder folder;
  std::vector<std::string> arguments =
      concatenated({"preview", "--width", "320", "--height", "240", "--frames", "8", "--screenshot",
                    folder.path("window.png"), "--save-dir", folder.path()},
                   shapeType);
  // Each key gets its own option, in order: "2:H" and "5:h" become --key-at 2:H --key-at 5:h.
  for (const std::string& key : c.keys) arguments = concatenated(arguments, {"--key-at", key});
  const ToolResult result = runTool(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const TestImage window = readPng(folder.path("window.png"));
  ASSERT_GT(window.width, 0);
  c.check(folder, result, window);
}

INSTANTIATE_TEST_SUITE_P(Each, PreviewKey, ::testing::ValuesIn(keyCases()),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                           // GoogleTest accepts letters, digits and underscores in these names and
                           // needs each to be unique, so {"2:F", "5:F"} becomes 2_F_then_5_F. Two
                           // cases that differ in punctuation alone would clash.
                           std::string name;
                           for (const std::string& key : info.param.keys) {
                             if (!name.empty()) name += "_then_";
                             // The cast matters because isalnum is undefined for a negative char.
                             for (const char at : key) name += std::isalnum(static_cast<unsigned char>(at)) ? at : '_';
                           }
                           return name;
                         });

}  // namespace
