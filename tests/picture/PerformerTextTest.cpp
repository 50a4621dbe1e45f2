// The stepped sliders' tables of the performers' text (docs/Tessaloquin.txt):
// each documented start and middle value against the CPU model's reading of
// the step, and each middle value drawn through plugMain against the model's
// picture, so that the text, the model and the plug-in cannot drift apart.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ParameterTable.h"
#include "PictureRenderer.h"

namespace {

using picture::Frame;

struct Row {
  float from = 0.0f;
  float middle = 0.0f;
  std::string step;
};

// The rows of the table that follows the line "<name>:" (or "<name>: ..."):
// a heading "    from     middle   ...", then "    <from> <middle> <step>"
// lines up to the first blank line.
std::vector<Row> tableOf(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  std::string line;
  bool inTable = false;
  std::vector<Row> rows;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inTable) {
      inTable = line == name + ":" || line.rfind(name + ": ", 0) == 0;
      continue;
    }
    if (line.rfind("    from ", 0) == 0) continue;
    if (line.empty()) break;
    if (line.rfind("    ", 0) != 0) continue;  // the table's explanation
    std::istringstream fields(line);
    Row row;
    fields >> row.from >> row.middle;
    std::getline(fields >> std::ws, row.step);
    EXPECT_FALSE(fields.fail() && row.step.empty()) << "unreadable row \"" << line << "\" under " << name;
    rows.push_back(row);
  }
  return rows;
}

std::string performerText() {
  std::ifstream file(TESSALOQUIN_PERFORMER_TEXT, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

parameter::Index indexOf(const std::string& name) {
  for (uint32_t i = 0; i < 16; ++i)
    if (name == parameterTable[i].displayName) return static_cast<parameter::Index>(i);
  ADD_FAILURE() << "no parameter " << name;
  return parameter::Count;
}

// One stepped slider: its steps in the model's order, the model's step of a
// value, and a frame in which every step looks different.
struct Slider {
  std::string name;
  std::vector<std::string> steps;
  std::function<int(float)> modelStep;
  Frame frame;
};

void PrintTo(const Slider& slider, std::ostream* out) { *out << slider.name; }

Frame framed(std::initializer_list<std::pair<parameter::Index, float>> settings) {
  Frame frame;
  frame.frames = 60;
  for (const auto& [index, value] : settings) frame.params[index] = value;
  return frame;
}

std::vector<Slider> sliders() {
  using namespace parameter;
  return {
      {"Shape Type",
       {"circle", "box", "triangle", "hexagon", "star", "cross", "ring", "heart", "rhombus", "moon"},
       shadermodel::kindIndex,
       framed({{FillMode, 1.0f}, {Count, 0.0f}, {BaseSize, 1.0f}, {Zoom, 0.6f}})},
      {"Palette Mode",
       {"one colour", "gradient", "rainbow"},
       shadermodel::paletteModeIndex,
       framed({{FillMode, 1.0f}, {ColorA, 0.7f}})},
      {"Mirror Mode", {"none", "2-way", "4-way", "8-way", "16-way"}, shadermodel::foldLevel, framed({})},
      {"Trails Amt", {"off", "on"}, [](float v) { return shadermodel::trailLayers(v) > 1 ? 1 : 0; }, framed({})},
      {"Orbit Pos", {"none", "turned"}, [](float v) { return shadermodel::sceneTurns(v) ? 1 : 0; }, framed({})},
  };
}

class PerformerText : public picture::PluginTable<Slider> {};

// One step of a 4-decimal start value: the value just below the start must
// still give the step before.
constexpr float startStep = 1e-4f;
constexpr float tolerance = picture::modelTolerance;

TEST_P(PerformerText, StepTableMatchesTheModelAndThePlugin) {
  ASSERT_NE(plugin, nullptr);
  const Slider& slider = GetParam();
  const std::vector<Row> rows = tableOf(performerText(), slider.name);
  ASSERT_EQ(rows.size(), slider.steps.size()) << "the text's table of " << slider.name << " has a row per step";

  std::vector<std::vector<float>> modelPictures;
  for (size_t step = 0; step < rows.size(); ++step) {
    const Row& row = rows[step];
    SCOPED_TRACE(slider.name + " " + row.step);
    EXPECT_EQ(row.step, slider.steps[step]) << "the steps are in the slider's order";
    EXPECT_EQ(slider.modelStep(row.middle), static_cast<int>(step)) << "middle " << row.middle;
    EXPECT_EQ(slider.modelStep(row.from), static_cast<int>(step)) << "from " << row.from;
    if (step == 0) {
      EXPECT_EQ(row.from, 0.0f) << "the first step starts at the slider's start";
    } else {
      EXPECT_EQ(slider.modelStep(row.from - startStep), static_cast<int>(step) - 1)
          << "from " << row.from << " is not where the step starts";
      EXPECT_GT(row.middle, row.from);
    }

    Frame frame = slider.frame;
    frame.params[indexOf(slider.name)] = row.middle;
    const auto gpu = picture::renderOnGpu(*plugin, frame);
    modelPictures.push_back(picture::renderOnModel(frame));
    const auto result = picture::compare(gpu.rgba, modelPictures.back(), tolerance);
    EXPECT_EQ(result.pixelsOverTolerance, 0u) << "the plug-in draws middle " << row.middle
                                              << " unlike the model (max difference " << result.maxDifference << ")";
  }
  // Each step's picture differs from every other's, so the comparison above
  // tells the steps apart.
  for (size_t a = 0; a < modelPictures.size(); ++a)
    for (size_t b = a + 1; b < modelPictures.size(); ++b)
      EXPECT_GT(picture::compare(modelPictures[a], modelPictures[b], tolerance).pixelsOverTolerance, 0u)
          << slider.name << ": " << rows[a].step << " and " << rows[b].step << " look alike";
}

INSTANTIATE_TEST_SUITE_P(Sliders, PerformerText, ::testing::ValuesIn(sliders()),
                         [](const ::testing::TestParamInfo<Slider>& info) {
                           std::string name;
                           for (const char c : info.param.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

TEST(PerformerTextTables, ReadsTheRowsOfOneTableOnly) {
  const std::string text =
      "Palette Mode  1  not a table\n\nMirror Mode:\n    from     middle   folds\n"
      "    0        0.1      none\r\n    0.2001   0.3      2-way\n\nOrbit Pos:\n    0  0.005  none\n";
  const auto rows = tableOf(text, "Mirror Mode");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].from, 0.2001f);
  EXPECT_EQ(rows[1].middle, 0.3f);
  EXPECT_EQ(rows[1].step, "2-way");
  EXPECT_TRUE(tableOf(text, "Shape Type").empty());
}

}  // namespace
