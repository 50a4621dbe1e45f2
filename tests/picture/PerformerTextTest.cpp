// The stepped sliders' tables of the performers' text (docs/Tessaloquin.txt):
// each documented start and middle value against the CPU model's reading of
// the step, and each middle value drawn through plugMain against the model's
// picture, so that the text, the model and the plug-in cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "picture/PictureRenderer.h"
#include "plugin/ParameterTable.h"
#include "plugin/ShapeKinds.h"

namespace {

using picture::Frame;

struct Row {
  float from = 0.0f;
  float middle = 0.0f;
  std::string step;
};

// The lines of `text`, without their line ends (Windows' too).
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream input(text);
  for (std::string line; std::getline(input, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The lines after the first line that `starts`, up to the first blank line.
std::vector<std::string> blockAfter(const std::string& text, const std::function<bool(const std::string&)>& starts) {
  const std::vector<std::string> lines = linesOf(text);
  auto line = std::find_if(lines.begin(), lines.end(), starts);
  if (line == lines.end()) return {};
  const auto end = std::find(++line, lines.end(), std::string());
  return std::vector<std::string>(line, end);
}

// The rows of the table that follows the line "<name>:" (or "<name>: ..."):
// a heading "    from     middle   ...", then "    <from> <middle> <step>"
// lines up to the first blank line.
std::vector<Row> tableOf(const std::string& text, const std::string& name) {
  std::vector<Row> rows;
  const auto block = blockAfter(
      text, [&name](const std::string& line) { return line == name + ":" || line.rfind(name + ": ", 0) == 0; });
  for (const std::string& line : block) {
    if (line.rfind("    from ", 0) == 0) continue;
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

// The kinds' names in the plug-in's order (its table of kinds).
std::vector<std::string> shapeKindNames() {
  std::vector<std::string> names;
  for (const shapekind::ShapeKind& kind : shapekind::kinds) names.push_back(kind.name);
  return names;
}

std::vector<Slider> sliders() {
  using namespace parameter;
  return {
      {"Shape Type", shapeKindNames(), shadermodel::kindIndex,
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

// The text's table of the shape kinds: what Base Size and Fill/Stroke do to
// each, a row "    <kind>  <Base Size>  <filled>  <outlined>" (columns two
// or more spaces apart) a kind, after the line "Kinds:" and its heading.
struct KindRow {
  std::string kind;
  std::string baseSize;  // "size": it scales the kind; "place only": it moves it
  std::string filled;
  std::string outlined;  // "... than filled": wider; "not its edge...": inside the filled shape only
};

std::vector<KindRow> kindsTableOf(const std::string& text) {
  std::vector<KindRow> rows;
  for (const std::string& line : blockAfter(text, [](const std::string& line) { return line == "Kinds:"; })) {
    if (line.rfind("    kind ", 0) == 0) continue;
    std::vector<std::string> fields;
    for (size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
      const size_t end = line.find("  ", at);
      fields.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
    }
    EXPECT_EQ(fields.size(), 4u) << "unreadable row \"" << line << "\" of the kinds";
    fields.resize(4);
    rows.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return rows;
}

// A pixel the shape covers: red over the dark blue background.
std::vector<bool> coverageOf(const std::vector<float>& rgba) {
  std::vector<bool> covered(rgba.size() / 4);
  for (size_t i = 0; i < covered.size(); ++i) covered[i] = rgba[i * 4] > 0.25f;
  return covered;
}

size_t countOf(const std::vector<bool>& pixels) {
  return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), true));
}

// Pixels of `a` that `b` does not cover.
size_t onlyIn(const std::vector<bool>& a, const std::vector<bool>& b) {
  size_t only = 0;
  for (size_t i = 0; i < a.size(); ++i) only += a[i] && !b[i] ? 1 : 0;
  return only;
}

// The mean row of the pixels covered in a picture `width` wide, bottom row first.
double meanRowOf(const std::vector<bool>& pixels, size_t width) {
  double sum = 0.0;
  for (size_t i = 0; i < pixels.size(); ++i) sum += pixels[i] ? static_cast<double>(i / width) : 0.0;
  return sum / static_cast<double>(countOf(pixels));
}

class PerformerTextKinds : public picture::PluginTable<int> {
 protected:
  // One shape in the middle, in one colour, of kind `shapeType`.
  static Frame oneShape(float shapeType, std::initializer_list<std::pair<parameter::Index, float>> settings) {
    using namespace parameter;
    Frame frame = framed({{Count, 0.0f}, {Travel, 0.0f}, {PaletteMode, 0.1f}, {ColorA, 0.0f}, {ShapeMode, shapeType}});
    frame.frames = 1;
    frame.width = 256;
    frame.height = 256;
    for (const auto& [index, value] : settings) frame.params[index] = value;
    return frame;
  }
  static std::vector<bool> drawn(const Frame& frame) { return coverageOf(picture::renderOnGpu(*plugin, frame).rgba); }
};

// What the text says Base Size and Fill/Stroke do to each kind, against the
// plug-in's pictures: Base Size from 0.1 to 1 scales a kind's filled shape
// (seen from far out, Zoom 0.05) or, for "place only", leaves its size and moves
// it; at the defaults the outline is wider than the filled shape where the
// text says so, lies inside it where it says "not its edges", and otherwise
// runs along the edge, out of the filled shape and leaving its inside open.
TEST_F(PerformerTextKinds, BaseSizeAndFillStrokeDoWhatTheTextSaysForEachKind) {
  ASSERT_NE(plugin, nullptr);
  using namespace parameter;
  const std::string text = performerText();
  const std::vector<Row> kinds = tableOf(text, "Shape Type");
  const std::vector<KindRow> rows = kindsTableOf(text);
  ASSERT_EQ(rows.size(), kinds.size()) << "the kinds table has a row per kind of Shape Type";
  for (size_t k = 0; k < rows.size(); ++k) {
    const KindRow& row = rows[k];
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(row.kind, kinds[k].step) << "the kinds are in Shape Type's order";
    const float shapeType = kinds[k].middle;

    const auto small = drawn(oneShape(shapeType, {{FillMode, 1.0f}, {Zoom, 0.05f}, {BaseSize, 0.2f}}));
    const auto large = drawn(oneShape(shapeType, {{FillMode, 1.0f}, {Zoom, 0.05f}, {BaseSize, 1.0f}}));
    ASSERT_GT(countOf(small), 0u);
    const double grown = static_cast<double>(countOf(large)) / static_cast<double>(countOf(small));
    if (row.baseSize == "size") {
      EXPECT_GT(grown, 3.0) << "Base Size 1 does not draw it larger than 0.1";
    } else {
      ASSERT_EQ(row.baseSize, "place only");
      EXPECT_NEAR(grown, 1.0, 0.05) << "Base Size changes its size";
      EXPECT_LT(meanRowOf(large, 256), meanRowOf(small, 256) - 1.0) << "Base Size does not move it down";
    }

    const auto filled = drawn(oneShape(shapeType, {{FillMode, 1.0f}}));
    const auto outlined = drawn(oneShape(shapeType, {{FillMode, 0.0f}}));
    const size_t outside = onlyIn(outlined, filled);  // the outline beyond the filled shape
    const size_t open = onlyIn(filled, outlined);     // the filled shape the outline leaves open
    const size_t area = countOf(filled);
    if (row.outlined.find("than filled") != std::string::npos) {
      EXPECT_GT(countOf(outlined), area + area / 2) << "the outline is not wider than the filled shape";
      EXPECT_LT(open, area / 20) << "the outline leaves the filled shape open";
    } else if (row.outlined.find("not its edge") != std::string::npos) {
      EXPECT_LT(outside, countOf(outlined) / 5) << "the outline runs along the edge";
      EXPECT_GT(open, area / 4) << "the outline covers the filled shape";
    } else {
      EXPECT_GT(outside, area / 10) << "the outline does not run along the edge";
      EXPECT_GT(open, area / 20) << "the outline fills the shape";
    }
  }
}

// A preset of the text's section "Presets": a line "<name>: <description>",
// then lines of "<parameter> <value>" (a switch "on" or "off", a stepped
// slider's step after its value in brackets), ", " between them.
struct TextPreset {
  std::string description;
  std::map<std::string, std::string> values;  // as written, the step in brackets included
};

std::map<std::string, TextPreset> presetsOf(const std::string& text) {
  const std::vector<std::string> lines = linesOf(text);
  const auto isHeading = [&lines](size_t at) {
    return at + 1 < lines.size() && !lines[at].empty() && lines[at + 1].find_first_not_of('-') == std::string::npos &&
           !lines[at + 1].empty();
  };
  std::map<std::string, TextPreset> presets;
  size_t at = 0;
  while (at < lines.size() && !(lines[at] == "Presets" && isHeading(at))) ++at;
  std::string name, listed;
  const auto finish = [&] {
    for (size_t from = 0; !name.empty() && from < listed.size();) {
      const size_t end = std::min(listed.find(", ", from), listed.size());
      const std::string item = listed.substr(from, end - from);
      const size_t bracket = item.find(" (");
      const size_t space = item.rfind(' ', bracket == std::string::npos ? std::string::npos : bracket - 1);
      EXPECT_NE(space, std::string::npos) << "unreadable \"" << item << "\" in the preset " << name;
      if (space != std::string::npos) presets[name].values[item.substr(0, space)] = item.substr(space + 1);
      from = end + 2;
    }
    name.clear();
    listed.clear();
  };
  for (at += 2; at < lines.size() && !isHeading(at); ++at) {
    const std::string& line = lines[at];
    if (line.rfind("    ", 0) == 0 && !name.empty()) {
      listed += (listed.empty() ? "" : " ") + line.substr(line.find_first_not_of(' '));
      continue;
    }
    finish();
    const size_t colon = line.find(": ");
    if (line.empty() || line[0] == ' ' || colon == std::string::npos || line.find(' ') < colon) continue;
    name = line.substr(0, colon);
    presets[name].description = line.substr(colon + 2);
  }
  finish();
  return presets;
}

// The step of `value` in the text's table of the stepped slider `name`:
// the last whose start it reaches.
std::string stepOf(const std::vector<Row>& table, float value) {
  std::string step;
  for (const Row& row : table)
    if (value >= row.from) step = row.step;
  return step;
}

// Every shipped preset is in the text, with its description and each value
// it sets as a performer sets it: the number, a switch on or off, and a
// stepped slider's step as its table in the text gives it.
TEST(PerformerTextPresets, NameEveryShippedPresetWithItsValues) {
  const std::string text = performerText();
  const std::map<std::string, TextPreset> written = presetsOf(text);
  size_t shipped = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TESSALOQUIN_PRESETS_FOLDER)) {
    if (entry.path().extension() != ".json") continue;
    ++shipped;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const auto found = written.find(name);
    ASSERT_NE(found, written.end()) << "the text has no preset " << name;
    const TextPreset& preset = found->second;
    std::ifstream file(entry.path());
    const nlohmann::json json = nlohmann::json::parse(file);
    EXPECT_EQ(preset.description, json.value("description", std::string()));
    size_t values = 0;
    for (const auto& [parameter, value] : json.items()) {
      if (parameter == "description") continue;
      ++values;
      SCOPED_TRACE(parameter);
      const auto said = preset.values.find(parameter);
      ASSERT_NE(said, preset.values.end()) << "the text does not give it";
      const float number = value.is_boolean()  ? (value.get<bool>() ? 1.0f : 0.0f)
                           : value.is_string() ? 0.0f
                                               : value.get<float>();
      if (parameterTable[indexOf(parameter)].type == FF_TYPE_BOOLEAN) {
        EXPECT_EQ(said->second, number > 0.5f ? "on" : "off");
        continue;
      }
      std::istringstream fields(said->second);
      float writtenNumber = 0.0f;
      fields >> writtenNumber;
      std::string step;
      std::getline(fields >> std::ws, step);
      EXPECT_FALSE(fields.bad());
      const std::vector<Row> table = tableOf(text, parameter);
      if (value.is_string()) {
        // A step by its name: the text gives it, and a number of that step.
        EXPECT_EQ(step, "(" + value.get<std::string>() + ")") << "written " << said->second;
        EXPECT_EQ(stepOf(table, writtenNumber), value.get<std::string>()) << "written " << said->second;
        continue;
      }
      EXPECT_EQ(writtenNumber, number) << "written " << said->second;
      EXPECT_EQ(step, table.empty() ? "" : "(" + stepOf(table, number) + ")") << "written " << said->second;
    }
    EXPECT_EQ(preset.values.size(), values) << "the text gives values the preset does not set";
  }
  EXPECT_GT(shipped, 0u);
  EXPECT_EQ(written.size(), shipped) << "the text names a preset that is not shipped";
}

TEST(PerformerTextTables, ReadsThePresetsOfTheirSectionOnly) {
  const std::string text =
      "Parameters\n----------\n\nnot-a-preset: text\n\nPresets\n-------\n\nSome words: here.\n\n"
      "one: The first\n    Shape Count 1, Shape Type 0.15 (box),\r\n    Fill/Stroke off\n\n"
      "two: The second\n    Travel 0.8\n\n\nTroubleshooting\n---------------\n\nthree: no\n    Chaos 1\n";
  const auto presets = presetsOf(text);
  ASSERT_EQ(presets.size(), 2u);
  const TextPreset& one = presets.at("one");
  EXPECT_EQ(one.description, "The first");
  EXPECT_EQ(one.values, (std::map<std::string, std::string>{
                            {"Shape Count", "1"}, {"Shape Type", "0.15 (box)"}, {"Fill/Stroke", "off"}}));
  EXPECT_EQ(presets.at("two").values, (std::map<std::string, std::string>{{"Travel", "0.8"}}));
}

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
