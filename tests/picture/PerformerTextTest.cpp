// The performers' text (docs/Tessaloquin.txt) against the pictures it
// describes: the stepped sliders' tables (each start and middle value against
// the CPU model's reading of the step, each middle value drawn through
// plugMain against the model's picture), the kinds table (each phrase of a
// row held by a measure of the kind drawn filled and outlined), the thin
// outlines, the hearts, which way the trails lie, and the presets, so that
// the text, the model and the plug-in cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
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
#include "plugin/SliderSteps.h"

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

// `text` with each run of spaces and line ends as one space: its sentences whatever their lines.
std::string flowing(const std::string& text) {
  std::string flowed;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\r';
    if (!space)
      flowed += c;
    else if (!flowed.empty() && flowed.back() != ' ')
      flowed += ' ';
  }
  return flowed;
}

std::string performerText() {
  std::ifstream file(TESSALOQUIN_PERFORMER_TEXT, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

plugin::parameter::Index indexOf(const std::string& name) {
  for (uint32_t i = 0; i < 16; ++i)
    if (name == plugin::parameterTable[i].displayName) return static_cast<plugin::parameter::Index>(i);
  ADD_FAILURE() << "no parameter " << name;
  return plugin::parameter::ShapeCount;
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

Frame framed(std::initializer_list<std::pair<plugin::parameter::Index, float>> settings) {
  Frame frame;
  frame.frames = 60;
  for (const auto& [index, value] : settings) frame.params[index] = value;
  return frame;
}

// The kinds' names in the plug-in's order (its table of kinds).
std::vector<std::string> shapeKindNames() {
  std::vector<std::string> names;
  for (const plugin::shapekind::ShapeKind& kind : plugin::shapekind::kinds) names.push_back(kind.name);
  return names;
}

std::vector<Slider> sliders() {
  using namespace plugin::parameter;
  return {
      {"Shape Type", shapeKindNames(), shadermodel::kindIndex,
       framed({{FillMode, 1.0f}, {ShapeCount, 0.0f}, {BaseSize, 1.0f}, {Zoom, 0.6f}})},
      {"Palette Mode",
       {std::begin(plugin::palette::names), std::end(plugin::palette::names)},
       shadermodel::paletteModeIndex,
       framed({{FillMode, 1.0f}, {ColorA, 0.7f}})},
      {"Mirror Mode",
       {std::begin(plugin::mirror::names), std::end(plugin::mirror::names)},
       shadermodel::foldLevel,
       framed({})},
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
  static Frame oneShape(float shapeType, std::initializer_list<std::pair<plugin::parameter::Index, float>> settings) {
    using namespace plugin::parameter;
    Frame frame =
        framed({{ShapeCount, 0.0f}, {Travel, 0.0f}, {PaletteMode, 0.1f}, {ColorA, 0.0f}, {ShapeMode, shapeType}});
    frame.frames = 1;
    frame.width = 256;
    frame.height = 256;
    for (const auto& [index, value] : settings) frame.params[index] = value;
    return frame;
  }
  static std::vector<bool> drawn(const Frame& frame) { return coverageOf(picture::renderOnGpu(*plugin, frame).rgba); }
};

// What one sees of a shape: its pixels and the measures the kinds table's
// words are checked by.
struct Seen {
  std::vector<bool> pixels;
  size_t width = 0;
  size_t area = 0;
  size_t left = 0, right = 0, bottom = 0, top = 0;  // the covered pixels' box, inclusive
  double centreX = 0.0, centreY = 0.0;              // the covered pixels' mean

  explicit Seen(std::vector<bool> covered, size_t size) : pixels(std::move(covered)), width(size) {
    left = bottom = size;
    for (size_t i = 0; i < pixels.size(); ++i) {
      if (!pixels[i]) continue;
      const size_t x = i % width, y = i / width;
      ++area;
      left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
      centreX += static_cast<double>(x), centreY += static_cast<double>(y);
    }
    if (area > 0) centreX /= static_cast<double>(area), centreY /= static_cast<double>(area);
  }
  bool at(double x, double y) const {
    const long px = std::lround(x), py = std::lround(y);
    return px >= 0 && py >= 0 && static_cast<size_t>(px) < width && static_cast<size_t>(py) < width &&
           pixels[static_cast<size_t>(py) * width + static_cast<size_t>(px)];
  }
  // The share of its box the shape covers: a square 1, a disc 0.79, a hexagon 0.75, a triangle 0.5.
  double boxShare() const {
    return static_cast<double>(area) / static_cast<double>((right - left + 1) * (top - bottom + 1));
  }
  bool centreCovered() const { return at(centreX, centreY); }
  bool touchesTheEdge() const { return left == 0 || bottom == 0 || right + 1 == width || top + 1 == width; }
  // The arms crossed by a circle round the mean at `share` of the farthest covered pixel's distance.
  int armsAt(double share) const {
    double farthest = 0.0;
    for (size_t i = 0; i < pixels.size(); ++i)
      if (pixels[i])
        farthest = std::max(
            farthest, std::hypot(static_cast<double>(i % width) - centreX, static_cast<double>(i / width) - centreY));
    const double radius = farthest * share;
    int arms = 0;
    constexpr int steps = 1440;
    bool before = at(centreX + radius, centreY);
    for (int step = 1; step <= steps; ++step) {
      const double angle = 2.0 * 3.14159265358979 * step / steps;
      const bool now = at(centreX + radius * std::cos(angle), centreY + radius * std::sin(angle));
      arms += now && !before ? 1 : 0;
      before = now;
    }
    return arms;
  }
  // Groups of covered pixels that touch (side by side).
  int pieces() const {
    std::vector<bool> seen(pixels.size());
    int count = 0;
    for (size_t start = 0; start < pixels.size(); ++start) {
      if (!pixels[start] || seen[start]) continue;
      ++count;
      std::vector<size_t> open{start};
      seen[start] = true;
      while (!open.empty()) {
        const size_t i = open.back();
        open.pop_back();
        const size_t x = i % width;
        for (const size_t next : {i + 1, i - 1, i + width, i - width}) {
          if (next >= pixels.size() || (next == i + 1 && x + 1 == width) || (next == i - 1 && x == 0)) continue;
          if (pixels[next] && !seen[next]) seen[next] = true, open.push_back(next);
        }
      }
    }
    return count;
  }
  // The pixels at most `reach` pixels (across or up and down) from a covered
  // pixel beside an open one, the edge of the shape.
  std::vector<bool> nearTheEdge(long reach) const {
    const long side = static_cast<long>(width);
    std::vector<bool> near(pixels.size());
    for (long y = 0; y < side; ++y)
      for (long x = 0; x < side; ++x) {
        if (!isEdge(x, y)) continue;
        for (long dy = -reach; dy <= reach; ++dy)
          for (long dx = -reach; dx <= reach; ++dx)
            if (x + dx >= 0 && x + dx < side && y + dy >= 0 && y + dy < side)
              near[static_cast<size_t>((y + dy) * side + x + dx)] = true;
      }
    return near;
  }
  size_t edgePixels() const {
    size_t edge = 0;
    for (long y = 0; y < static_cast<long>(width); ++y)
      for (long x = 0; x < static_cast<long>(width); ++x) edge += isEdge(x, y) ? 1 : 0;
    return edge;
  }
  bool isEdge(long x, long y) const {
    const auto covered = [this](long px, long py) { return at(static_cast<double>(px), static_cast<double>(py)); };
    return covered(x, y) && (!covered(x + 1, y) || !covered(x - 1, y) || !covered(x, y + 1) || !covered(x, y - 1));
  }
  // Pixels inside the box on the row through the mean that the shape leaves open.
  size_t openAcrossTheMiddle() const {
    size_t open = 0;
    for (size_t x = left; x <= right; ++x) open += at(static_cast<double>(x), centreY) ? 0 : 1;
    return open;
  }
};

// The checks of the words of the kinds table's columns "filled (on)" and
// "outlined (off)": each phrase the table may use, and what must be true of
// the picture for it (`filled` and `outlined` are the kind drawn both ways).
using KindCheck = std::function<void(const Seen& filled, const Seen& outlined)>;

// The outline a line along the edge: out of the filled shape, leaving its inside open.
void expectALine(const Seen& filled, const Seen& outlined) {
  EXPECT_GT(onlyIn(outlined.pixels, filled.pixels), filled.area / 10) << "the outline does not run out of the edge";
  EXPECT_GT(onlyIn(filled.pixels, outlined.pixels), filled.area / 20) << "the outline fills the shape";
}

// expectALine, the line across the middle at least a fifth of the filled shape's width.
void expectAThickFrame(const Seen& filled, const Seen& outlined) {
  expectALine(filled, outlined);
  // The first run of covered pixels on the row through the middle.
  size_t x = outlined.left;
  while (x <= outlined.right && !outlined.at(static_cast<double>(x), outlined.centreY)) ++x;
  size_t line = 0;
  for (; outlined.at(static_cast<double>(x), outlined.centreY); ++x) ++line;
  EXPECT_GE(line * 5, filled.right - filled.left + 1) << "the line is not thick";
}

// The outline over all of the filled shape and well beyond it.
void expectAFullerShape(const Seen& filled, const Seen& outlined) {
  EXPECT_GT(outlined.area, filled.area + filled.area / 2) << "the outline is not wider than the filled shape";
  EXPECT_LT(onlyIn(filled.pixels, outlined.pixels), filled.area / 20) << "the outline leaves the filled shape open";
}

const std::map<std::string, KindCheck>& filledChecks() {
  static const std::map<std::string, KindCheck> checks = {
      {"a disc",
       [](const Seen& f, const Seen&) {
         EXPECT_TRUE(f.centreCovered());
         EXPECT_NEAR(f.boxShare(), 0.785, 0.04);
       }},
      {"a square", [](const Seen& f, const Seen&) { EXPECT_GT(f.boxShare(), 0.95); }},
      {"a triangle, point down",
       [](const Seen& f, const Seen&) {
         EXPECT_NEAR(f.boxShare(), 0.5, 0.05);
         // Bottom row first: the wide side is at the top, so the mean lies above the box's middle.
         EXPECT_GT(f.centreY, (static_cast<double>(f.bottom) + static_cast<double>(f.top)) / 2.0 + 2.0);
       }},
      {"a hexagon", [](const Seen& f, const Seen&) { EXPECT_NEAR(f.boxShare(), 0.75, 0.04); }},
      {"five thin spokes",
       [](const Seen& f, const Seen&) {
         EXPECT_EQ(f.armsAt(0.6), 5);
         EXPECT_LT(f.boxShare(), 0.2);
       }},
      {"a plus sign",
       [](const Seen& f, const Seen&) {
         EXPECT_EQ(f.armsAt(0.8), 4);
         EXPECT_TRUE(f.centreCovered());
       }},
      {"a ring, 2/5 radius wide",
       [](const Seen& f, const Seen&) {
         // Across the middle: band, hole, band; the hole 1/5 of the width.
         const double across = static_cast<double>(f.right - f.left + 1);
         EXPECT_FALSE(f.centreCovered());
         EXPECT_NEAR(static_cast<double>(f.openAcrossTheMiddle()) / across, 0.6, 0.08);
       }},
      {"a heart, too big to see", [](const Seen& f, const Seen&) { EXPECT_TRUE(f.touchesTheEdge()); }},
      {"a small rhombus",
       [](const Seen& f, const Seen&) {
         EXPECT_NEAR(f.boxShare(), 0.5, 0.06);
         EXPECT_GT(f.top - f.bottom, f.right - f.left);
       }},
      {"a crescent",
       [](const Seen& f, const Seen&) {
         EXPECT_LT(f.boxShare(), 0.6);
         EXPECT_EQ(f.pieces(), 1);
         // Its horns to the right: more of it left of its box's middle.
         EXPECT_LT(f.centreX, (static_cast<double>(f.left) + static_cast<double>(f.right)) / 2.0 - 2.0);
       }},
  };
  return checks;
}

const std::map<std::string, KindCheck>& outlinedChecks() {
  static const std::map<std::string, KindCheck> checks = {
      {"a thick ring round it", expectAThickFrame},
      {"a thick square frame", expectAThickFrame},
      {"a thick triangular frame", expectAThickFrame},
      {"a thick hexagonal frame", expectAThickFrame},
      {"its edges", expectALine},
      {"a fat five-armed asterisk",
       [](const Seen& f, const Seen& o) {
         expectAFullerShape(f, o);
         EXPECT_EQ(o.armsAt(0.7), 5);
       }},
      {"a fat plus sign",
       [](const Seen& f, const Seen& o) {
         expectAFullerShape(f, o);
         EXPECT_EQ(o.armsAt(0.85), 4);
       }},
      {"a thick disc, a small hole",
       [](const Seen& f, const Seen& o) {
         expectAFullerShape(f, o);
         EXPECT_FALSE(o.centreCovered());
         EXPECT_LE(o.openAcrossTheMiddle() * 4, o.right - o.left + 1) << "the hole is not small";
       }},
      {"two marks inside it",
       [](const Seen& f, const Seen& o) {
         EXPECT_LT(onlyIn(o.pixels, f.pixels), o.area / 5) << "the marks are not inside";
         EXPECT_GT(onlyIn(f.pixels, o.pixels), f.area / 4) << "the marks cover the shape";
         EXPECT_EQ(o.pieces(), 2);
       }},
      {"a fatter crescent", expectAFullerShape},
  };
  return checks;
}

// What the text says Base Size and Fill/Stroke do to each kind, against the
// plug-in's pictures: Base Size from 0.2 to 1 scales a kind's filled shape
// (seen from far out, Zoom 0.05) or, for "place only", leaves its size and
// moves it; at the defaults each kind looks filled and outlined as its row says.
TEST_F(PerformerTextKinds, EachRowSaysWhatOneSeesOfItsKind) {
  ASSERT_NE(plugin, nullptr);
  using namespace plugin::parameter;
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
      EXPECT_GT(grown, 3.0) << "Base Size 1 does not draw it larger than 0.2";
    } else {
      ASSERT_EQ(row.baseSize, "place only");
      EXPECT_NEAR(grown, 1.0, 0.05) << "Base Size changes its size";
      EXPECT_LT(meanRowOf(large, 256), meanRowOf(small, 256) - 1.0) << "Base Size does not move it down";
    }

    const Seen filled(drawn(oneShape(shapeType, {{FillMode, 1.0f}})), 256);
    const Seen outlined(drawn(oneShape(shapeType, {{FillMode, 0.0f}})), 256);
    ASSERT_GT(filled.area, 0u);
    ASSERT_GT(outlined.area, 0u);
    const auto filledCheck = filledChecks().find(row.filled);
    const auto outlinedCheck = outlinedChecks().find(row.outlined);
    if (filledCheck == filledChecks().end())
      ADD_FAILURE() << "no picture holds \"" << row.filled << "\"";
    else
      filledCheck->second(filled, outlined);
    if (outlinedCheck == outlinedChecks().end())
      ADD_FAILURE() << "no picture holds \"" << row.outlined << "\"";
    else
      outlinedCheck->second(filled, outlined);
  }
}

// The text's "Thin outlines": at Stroke Width 0.02 the outline of each kind
// is a thin line along its edge, leaving the filled shape open (an outlined
// ring its two edges); a star stays five thin spokes, a rhombus four dots
// inside it.
TEST_F(PerformerTextKinds, ThinOutlinesAreALineAlongTheEdge) {
  ASSERT_NE(plugin, nullptr);
  using namespace plugin::parameter;
  const std::string text = performerText();
  ASSERT_NE(flowing(text).find("Thin outlines: at a low Stroke Width (0.02) the outline is a thin line along the "
                               "edge of each kind: an outlined ring is then its two edges; a star stays five thin "
                               "spokes and a rhombus four small dots inside it."),
            std::string::npos)
      << "the text says otherwise; change this test with it";
  for (const Row& kind : tableOf(text, "Shape Type")) {
    SCOPED_TRACE(kind.step);
    const Seen filled(drawn(oneShape(kind.middle, {{FillMode, 1.0f}})), 256);
    const Seen thin(drawn(oneShape(kind.middle, {{FillMode, 0.0f}, {Thickness, 0.02f}})), 256);
    ASSERT_GT(thin.area, 0u);
    if (kind.step == "star") {
      EXPECT_EQ(thin.armsAt(0.6), 5);
      EXPECT_LT(thin.boxShare(), 0.25);
    } else if (kind.step == "rhombus") {
      EXPECT_EQ(thin.pieces(), 4);
      EXPECT_LT(onlyIn(thin.pixels, filled.pixels), thin.area / 5) << "the dots are not inside";
    } else {
      EXPECT_GT(onlyIn(filled.pixels, thin.pixels), filled.area / 2) << "the outline fills the shape";
      EXPECT_GT(thin.area, filled.edgePixels()) << "not the whole edge";
      EXPECT_LT(onlyIn(thin.pixels, filled.nearTheEdge(2)), thin.area / 50) << "the line is not along the edge";
      const int pieces = kind.step == "ring" ? 2 : 1;  // a heart's lobes are beyond the picture
      if (kind.step != "heart") {
        EXPECT_EQ(thin.pieces(), pieces) << "not one line an edge";
      }
    }
  }
}

// The shapes of slot `slot` alone at frame `frames`: the picture with the
// shapes up to it, less the one with those before it (Shape Count 0.03 draws
// two, 0.08 three), red enough to see (over 0.1, faint copies included).
struct SlotPicture {
  std::vector<float> red;  // of the shape's pixels; 0 elsewhere
  double angle = 0.0;      // of the mean of its pixels about the picture's middle, anticlockwise
};

double angleOf(const std::vector<float>& red, size_t width, double weightFrom = 0.1) {
  double x = 0.0, y = 0.0, n = 0.0;
  for (size_t i = 0; i < red.size(); ++i)
    if (red[i] > weightFrom) x += static_cast<double>(i % width), y += static_cast<double>(i / width), n += 1.0;
  const double middle = static_cast<double>(width - 1) / 2.0;
  return std::atan2(y / n - middle, x / n - middle);  // bottom row first: y up, as the picture is seen
}

// `b` - `a` within a half turn either way.
double turnFrom(double a, double b) {
  double turn = b - a;
  while (turn > 3.14159265358979) turn -= 2.0 * 3.14159265358979;
  while (turn < -3.14159265358979) turn += 2.0 * 3.14159265358979;
  return turn;
}

class PerformerTextTrails : public PerformerTextKinds {
 protected:
  static std::vector<float> redOf(float count, int frames, float trails) {
    using namespace plugin::parameter;
    Frame frame =
        oneShape(0.05f, {{FillMode, 1.0f}, {ShapeCount, count}, {BaseSize, 0.1f}, {Zoom, 0.3f}, {Trails, trails}});
    frame.frames = frames;
    const auto rgba = picture::renderOnGpu(*plugin, frame).rgba;
    std::vector<float> red(rgba.size() / 4);
    for (size_t i = 0; i < red.size(); ++i) red[i] = rgba[i * 4];
    return red;
  }
  // Slot 1 or 2 alone.
  static std::vector<float> slotAlone(int slot, int frames, float trails) {
    const auto with = redOf(slot == 1 ? 0.03f : 0.08f, frames, trails);
    const auto before = redOf(slot == 1 ? 0.0f : 0.03f, frames, trails);
    std::vector<float> alone(with.size());
    for (size_t i = 0; i < with.size(); ++i) alone[i] = with[i] - before[i] > 0.05f ? with[i] : 0.0f;
    return alone;
  }
};

// The text's Trails Amt: fainter copies a little further clockwise on each
// shape's orbit, behind the shapes that turn anticlockwise and ahead of every
// other shape, which turns clockwise; more spreads them further and makes
// them stronger.
TEST_F(PerformerTextTrails, CopiesFollowTheShapesThatTurnAnticlockwiseAndLeadTheOthers) {
  ASSERT_NE(plugin, nullptr);
  ASSERT_NE(flowing(performerText())
                .find("four fainter copies of each shape once it is on (table below), a little further clockwise on "
                      "its orbit: behind the shapes that turn anticlockwise, ahead of every other shape, which turns "
                      "clockwise; more spreads them further and makes them stronger"),
            std::string::npos)
      << "the text says otherwise; change this test with it";
  std::vector<double> turns;
  for (const int frames : {200, 300}) {
    for (const int slot : {1, 2}) {
      SCOPED_TRACE("slot " + std::to_string(slot) + " at frame " + std::to_string(frames));
      const auto head = slotAlone(slot, frames, 0.0f);
      double headRed = 0.0, headPixels = 0.0;
      for (const float red : head)
        if (red > 0.1f) headRed += red, headPixels += 1.0;
      headRed /= headPixels;
      const double turned = turnFrom(angleOf(head, 256), angleOf(slotAlone(slot, frames + 10, 0.0f), 256));
      turns.push_back(turned);
      double spread = 0.0, strength = 0.0;
      for (const float trails : {0.5f, 1.0f}) {
        const auto trailed = slotAlone(slot, frames, trails);
        std::vector<float> copies(trailed.size());
        double sum = 0.0, pixels = 0.0;
        for (size_t i = 0; i < copies.size(); ++i)
          if (head[i] < 0.1f && trailed[i] > 0.1f) {
            copies[i] = trailed[i];
            sum += trailed[i], pixels += 1.0;
          }
        ASSERT_GT(pixels, 20.0) << "no copies at Trails Amt " << trails;
        EXPECT_LT(sum / pixels, 0.85 * headRed) << "the copies are not fainter";
        const double side = turnFrom(angleOf(head, 256), angleOf(copies, 256));
        EXPECT_LT(side, 0.0) << "the copies are not clockwise of the shape";
        EXPECT_GT(-side, spread) << "more Trails Amt does not spread them further";
        EXPECT_GT(sum / pixels, strength) << "more Trails Amt does not make them stronger";
        if (slot == 1) {
          EXPECT_GT(side * turned, 0.0) << "the copies do not lead a shape that turns clockwise";
        } else {
          EXPECT_LT(side * turned, 0.0) << "the copies do not follow a shape that turns anticlockwise";
        }
        spread = -side;
        strength = sum / pixels;
      }
    }
  }
  // Slot 1 turns clockwise, slot 2 anticlockwise.
  for (size_t at = 0; at < turns.size(); at += 2) {
    EXPECT_LT(turns[at], 0.0);
    EXPECT_GT(turns[at + 1], 0.0);
  }
}

// The text's hearts: larger than the picture at the default zoom, whole from
// far out (Zoom / Camera 0 to 0.05).
TEST_F(PerformerTextKinds, HeartsAreWholeFromFarOut) {
  ASSERT_NE(plugin, nullptr);
  using namespace plugin::parameter;
  ASSERT_NE(flowing(performerText())
                .find("At the default zoom a heart is larger than the picture: use a low Zoom / Camera (0 to 0.05) to "
                      "see whole hearts."),
            std::string::npos);
  for (const float zoom : {0.0f, 0.05f}) {
    SCOPED_TRACE(zoom);
    for (const float fill : {0.0f, 1.0f}) {
      const Seen heart(drawn(oneShape(0.76f, {{FillMode, fill}, {Zoom, zoom}})), 256);
      ASSERT_GT(heart.area, 0u);
      EXPECT_FALSE(heart.touchesTheEdge());
    }
  }
  EXPECT_TRUE(Seen(drawn(oneShape(0.76f, {{FillMode, 1.0f}, {Zoom, 0.1f}})), 256).touchesTheEdge())
      << "a heart is whole closer up too";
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
      if (plugin::parameterTable[indexOf(parameter)].kind == plugin::ParameterKind::Switch) {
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
