// The tool on a plug-in with a parameter of each kind (the fixture
// ParameterKinds: a text, a file, an option, an event, a boolean and two
// sliders named "Level"), which draws its values as nine bands of grey:
// render, info, presets, gallery and preview, each as a person runs it. The
// fixture reads a text through the pointer it is given, so a float's bits
// sent where a pointer belongs crash it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ImageFiles.h"
#include "ToolRunner.h"

namespace {

constexpr int bandCount = 9;
using Bands = std::array<int, bandCount>;

// Levels A and B, the option / 2, the boolean, fired this frame, the event's
// value, the caption's length and first character, the file name's length.
Bands expectedBands(float levelA, float levelB, float channel, float invert, bool fired, float flash,
                    const std::string& caption, const std::string& image) {
  const auto grey = [](float value) { return static_cast<int>(std::lround(value * 255.0f)); };
  return {grey(levelA),
          grey(levelB),
          grey(channel / 2.0f),
          grey(invert),
          fired ? 255 : 0,
          grey(flash),
          static_cast<int>(caption.size()),
          caption.empty() ? 0 : static_cast<unsigned char>(caption[0]),
          static_cast<int>(image.size())};
}

const Bands defaults = expectedBands(0.5f, 0.25f, 1.0f, 0.0f, false, 0.0f, "hello", "none.png");

// The grey of each band of a picture 90 pixels wide, from its top row.
Bands bandsOf(const TestImage& picture) {
  Bands bands{};
  for (int band = 0; band < bandCount; ++band)
    bands[band] = picture.width == 90 ? picture.bytes[static_cast<size_t>(band * 10 + 5) * 4] : -1;
  return bands;
}

void expectBands(const Bands& seen, const Bands& expected) {
  for (int band = 0; band < bandCount; ++band) EXPECT_NEAR(seen[band], expected[band], 1) << "band " << band;
}

const std::vector<std::string> render(const std::vector<std::string>& extra) {
  return concatenated({"render", PARAMETER_KINDS_PLUGIN, "--width", "90", "--height", "4"}, extra);
}

TEST(ParameterKinds, RenderSetsEachKindByItsOwnRule) {
  const ScratchFolder folder;
  std::ofstream(folder.path("look.json"))
      << R"({"Caption": "from a preset", "Image": "a.png", "Channel": "Blue", "Level[5]": 0.75, "Flash": "fire"})";
  struct Case {
    std::vector<std::string> arguments;
    Bands bands;
  };
  const Case cases[] = {
      {{}, defaults},
      // Texts are sent as texts, whatever they hold: a number, a '=', nothing.
      {{"--set", "Caption=hello world"}, expectedBands(0.5f, 0.25f, 1, 0, false, 0, "hello world", "none.png")},
      {{"--set", "Caption=0.5"}, expectedBands(0.5f, 0.25f, 1, 0, false, 0, "0.5", "none.png")},
      {{"--set", "Caption=a=b"}, expectedBands(0.5f, 0.25f, 1, 0, false, 0, "a=b", "none.png")},
      {{"--set", "Caption="}, expectedBands(0.5f, 0.25f, 1, 0, false, 0, "", "none.png")},
      {{"--set", "Image=/some/folder/picture.png"},
       expectedBands(0.5f, 0.25f, 1, 0, false, 0, "hello", "/some/folder/picture.png")},
      // Options by an element's name, loosely, or by an element's value.
      {{"--set", "Channel=Red"}, expectedBands(0.5f, 0.25f, 0, 0, false, 0, "hello", "none.png")},
      {{"--set", "channel=BLUE"}, expectedBands(0.5f, 0.25f, 2, 0, false, 0, "hello", "none.png")},
      {{"--set", "Channel=2"}, expectedBands(0.5f, 0.25f, 2, 0, false, 0, "hello", "none.png")},
      // Two sliders of one name, each by its index.
      {{"--set", "Level[5]=1", "--set", "level[6]=0"}, expectedBands(1, 0, 1, 0, false, 0, "hello", "none.png")},
      {{"--set", "Invert=true"}, expectedBands(0.5f, 0.25f, 1, 1, false, 0, "hello", "none.png")},
      // An event fires before its frame and is let go before the next one.
      {{"--set", "Flash=fire"}, expectedBands(0.5f, 0.25f, 1, 0, true, 1, "hello", "none.png")},
      {{"--set", "Flash=fire@3", "--frames", "3"}, expectedBands(0.5f, 0.25f, 1, 0, true, 1, "hello", "none.png")},
      {{"--set", "Flash=fire@1", "--frames", "2"}, defaults},
      {{"--set", "Flash=fire@3", "--frames", "4"}, defaults},
      {{"--preset", folder.path("look.json")}, expectedBands(0.75f, 0.25f, 2, 0, true, 1, "from a preset", "a.png")},
      {{"--preset", folder.path("look.json"), "--set", "Caption=over it"},
       expectedBands(0.75f, 0.25f, 2, 0, true, 1, "over it", "a.png")},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    expectBands(bandsOf(renderToPng(folder.path("case.png"), render(c.arguments))), c.bands);
  }
}

TEST(ParameterKinds, WrongValuesAndSharedNamesAreRefusedInOneLine) {
  const ScratchFolder folder;
  std::ofstream(folder.path("number-caption.json")) << R"({"Caption": 3})";
  std::ofstream(folder.path("shared.json")) << R"({"Level": 0.2})";
  std::ofstream(folder.path("no-element.json")) << R"({"Channel": 1.5})";
  const std::string elements = "its elements are \"Red\" (0), \"Green\" (1), \"Blue\" (2)";
  expectEachFailsCleanly(
      render({"-o", folder.path("never.png")}),
      {
          {{"--set", "Level=0.2"}, "\"Level\" names 2 parameters; write \"Level[5]\" or \"Level[6]\""},
          {{"--set", "level=0.2"}, "\"level\" could mean \"Level[5]\" \"Level[6]\""},
          {{"--set", "Level[4]=0.2"}, "parameter 4 is \"Invert\", not \"Level\""},
          {{"--set", "Level[9]=0.2"}, "no parameter has the index 9"},
          {{"--set", "Channel=1.5"}, "'1.5' is no element's name or value of the option \"Channel\"; " + elements},
          {{"--set", "Channel=Purple"}, "'Purple' is no element's name or value of the option \"Channel\""},
          {{"--set", "Flash=soon"}, "'soon' is not a value of the event \"Flash\", which takes fire"},
          {{"--set", "Flash=fire@0"}, "'fire@0' is not a value of the event \"Flash\""},
          {{"--set", "Flash=fire@9"}, "an event is fired at frame 9, after the last frame drawn (1)"},
          {{"--sweep", "Caption=0:1", "--frames", "2"},
           "\"Caption\" is a text parameter, which --sweep does not move"},
          {{"--sweep", "Channel=0:2", "--frames", "2"}, "\"Channel\" is an option parameter"},
          {{"--preset", folder.path("number-caption.json")}, "the value of \"Caption\" must be a text, not 3"},
          {{"--preset", folder.path("shared.json")}, "\"Level\" names 2 parameters"},
          {{"--preset", folder.path("no-element.json")}, "1.5 is no element's value of the option \"Channel\""},
      });
}

TEST(ParameterKinds, InfoShowsTextsAndElements) {
  const ToolResult result = runTool({"info", PARAMETER_KINDS_PLUGIN});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (const char* row : {
           "  0     Caption          text      \"hello\"    any text\n",
           "  1     Image            file      \"none.png\" a file's path\n",
           "  2     Channel          option    Green (1)  elements \"Red\" (0), \"Green\" (1), \"Blue\" (2)\n",
           "  5     Level            standard  0.5        0..1\n",
           "  6     Level            standard  0.25       0..1\n",
       })
    EXPECT_NE(result.out.find(row), std::string::npos) << row << "in\n" << result.out;
}

// One cell for the defaults, the boolean the other way and the event fired;
// one for each element of the option; three for each slider.
TEST(ParameterKinds, GalleryLaysOutAnyPlugInFromItsParameters) {
  const ScratchFolder folder;
  const ToolResult result = runTool({"gallery", PARAMETER_KINDS_PLUGIN, "--cell", "96", "--frame", "2", "--set",
                                     "Caption=on every cell", "-o", folder.path("sheet.png")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find(", 12 cells, frame 2)"), std::string::npos) << result.out;
  const TestImage sheet = readPng(folder.path("sheet.png"));
  ASSERT_EQ(sheet.width, 6 + 3 * 102);  // three columns: no row has more cells
  // The first row's cells, 96 pixels wide 6 apart from x 6: the defaults, the
  // event fired, the boolean the other way. Its top is the first row of the
  // sheet where the defaults cell shows the two Levels (0.5, 0.25) in its bands 0 and 1.
  const auto grey = [&sheet](int column, int band, int y) {
    const int x = 6 + column * 102 + 96 * band / bandCount + 5;
    return static_cast<int>(sheet.bytes[(static_cast<size_t>(y) * sheet.width + x) * 4]);
  };
  int top = 0;
  while (top < sheet.height && (std::abs(grey(0, 0, top) - 128) > 1 || std::abs(grey(0, 1, top) - 64) > 1)) ++top;
  ASSERT_LT(top, sheet.height) << "no cell of the defaults";
  const Bands cells[] = {expectedBands(0.5f, 0.25f, 1, 0, false, 0, "on every cell", "none.png"),
                         expectedBands(0.5f, 0.25f, 1, 0, true, 1, "on every cell", "none.png"),
                         expectedBands(0.5f, 0.25f, 1, 1, false, 0, "on every cell", "none.png")};
  for (int column = 0; column < 3; ++column) {
    SCOPED_TRACE(column);
    Bands seen{};
    for (int band = 0; band < bandCount; ++band) seen[band] = grey(column, band, top + 48);
    expectBands(seen, cells[column]);
  }
}

// The preview takes the same values, fires an event at its frame, and saves
// a preset with a text, an element's name and a key for each "Level", which
// render reads back to the saved picture.
TEST(ParameterKinds, PreviewTakesEveryKindAndSavesDistinctKeys) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the suite under scripts/with-display.sh";
  const ScratchFolder folder;
  const ToolResult result = runTool({"preview",    PARAMETER_KINDS_PLUGIN,
                                     "--width",    "90",
                                     "--height",   "64",
                                     "--frames",   "3",
                                     "--key-at",   "2:S",
                                     "--save-at",  "3",
                                     "--save-dir", folder.path(),
                                     "--set",      "Caption=live text",
                                     "--set",      "Channel=Blue",
                                     "--set",      "Level[6]=0.9",
                                     "--set",      "Flash=fire@2"});
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const TestImage second = readPng(folder.path("frame-000002.png"));
  const TestImage third = readPng(folder.path("frame-000003.png"));
  expectBands(bandsOf(second), expectedBands(0.5f, 0.9f, 2, 0, true, 1, "live text", "none.png"));
  expectBands(bandsOf(third), expectedBands(0.5f, 0.9f, 2, 0, false, 0, "live text", "none.png"));

  std::ifstream presetFile(folder.path("frame-000003.json"));
  const nlohmann::json preset = nlohmann::json::parse(presetFile);
  const nlohmann::json expected = {{"Caption", "live text"}, {"Image", "none.png"}, {"Channel", "Blue"}, {"Invert", 0},
                                   {"Level[5]", 0.5},        {"Level[6]", 0.9}};
  EXPECT_EQ(preset, expected);

  const ToolResult again =
      runTool({"render", PARAMETER_KINDS_PLUGIN, "--width", "90", "--height", "64", "--frames", "3", "--preset",
               folder.path("frame-000003.json"), "-o", folder.path("again.png")});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(largestDifference(third, readPng(folder.path("again.png"))), 0);
}

}  // namespace
