// The culled program draws the very picture of the full evaluation, bit for
// bit: through plugMain, the plug-in against its reference build over the
// model-comparison table and random values; as programs, the two builds of the
// one text with the uniforms set directly, at clocks far beyond those a test
// can draw frame by frame. And the GPU's sin and cos stay within what the
// layer bounds assume of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "FloatSumClock.h"
#include "PictureCases.h"
#include "ProgramQuad.h"
#include "host/PluginLibrary.h"
#include "picture/PictureRenderer.h"
#include "plugin/FrameClock.h"
#include "plugin/FrameUniforms.h"
#include "plugin/LayerReach.h"
#include "plugin/ParameterTable.h"
#include "plugin/ProgramVariant.h"
#include "plugin/ScreenReach.h"
#include "plugin/ShaderSources.h"
#include "testsupport/Results.h"

namespace {

using picture::Case;
using picture::Frame;
using picture::Parameters;

struct BitComparison {
  size_t differingPixels = 0;
  size_t drawnPixels = 0;  // not the background
  size_t firstDifference = 0;
};

BitComparison compareBits(const std::vector<float>& culled, const std::vector<float>& reference) {
  BitComparison result;
  for (size_t pixel = 0; pixel * 4 < std::min(culled.size(), reference.size()); ++pixel) {
    const float* a = &culled[pixel * 4];
    const float* b = &reference[pixel * 4];
    if (std::memcmp(a, b, 4 * sizeof(float)) != 0) {
      if (result.differingPixels == 0) result.firstDifference = pixel;
      ++result.differingPixels;
    }
    if (!(b[0] == 0.0f && b[1] == 0.0f && b[2] == 0.05f)) ++result.drawnPixels;
  }
  return result;
}

std::string describePixel(const std::vector<float>& culled, const std::vector<float>& reference, size_t pixel) {
  char text[160];
  const float* a = &culled[pixel * 4];
  const float* b = &reference[pixel * 4];
  std::snprintf(text, sizeof text, "first at pixel %zu: (%.9g %.9g %.9g) against (%.9g %.9g %.9g)", pixel,
                static_cast<double>(a[0]), static_cast<double>(a[1]), static_cast<double>(a[2]),
                static_cast<double>(b[0]), static_cast<double>(b[1]), static_cast<double>(b[2]));
  return text;
}

// The ends of the finite floats, the normal floats' smallest, and denormals.
struct ExtremeValue {
  const char* name;
  float value;
};
const ExtremeValue extremeValues[] = {
    {"minus_max", -std::numeric_limits<float>::max()},
    {"max", std::numeric_limits<float>::max()},
    {"minus_smallest_normal", -std::numeric_limits<float>::min()},
    {"smallest_normal", std::numeric_limits<float>::min()},
    {"minus_largest_denormal", -std::nextafter(std::numeric_limits<float>::min(), 0.0f)},
    {"largest_denormal", std::nextafter(std::numeric_limits<float>::min(), 0.0f)},
    {"minus_denormal", -std::numeric_limits<float>::min() / 1024.0f},
    {"denormal", std::numeric_limits<float>::min() / 1024.0f},
    {"minus_smallest_denormal", -std::numeric_limits<float>::denorm_min()},
    {"smallest_denormal", std::numeric_limits<float>::denorm_min()},
    {"minus_zero", -0.0f},
};

// Random values: mostly 0..1, some thresholds, some out of range, a few
// extreme; clocks from the first frame to an hour of frames.
std::vector<Case> randomCases() {
  std::mt19937 random(9);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float thresholds[] = {0.0f, 0.01f, 0.0101f, 0.2f, 0.4f, 0.5f, 0.6f, 0.8f, 1.0f};
  const int clocks[] = {1, 2, 60, 100, 777, 3600};
  std::vector<Case> all;
  for (int round = 0; round < 48; ++round) {
    Case c{"random_" + std::to_string(round), Frame{}};
    for (float& value : c.frame.params) {
      const float pick = unit(random);
      if (pick < 0.5f)
        value = unit(random);
      else if (pick < 0.65f)
        value = thresholds[random() % 9];
      else if (pick < 0.78f)
        value = unit(random) * 3.0f - 1.0f;
      else if (pick < 0.8f)
        value = (unit(random) < 0.5f ? -1.0f : 1.0f) * std::pow(10.0f, unit(random) * 12.0f);
    }
    c.frame.frames = clocks[round % 6] + static_cast<int>(unit(random) * 200.0f);
    // Every fourth at a size where the screen geometry has tiles to leave out.
    c.frame.width = round % 4 == 3 ? 320 : 96 + 16 * (round % 3);
    c.frame.height = round % 4 == 3 ? 180 : 54;
    all.push_back(c);
  }
  return all;
}

// Where the screen geometry can go wrong: shapes across the fold lines, turns
// about the threshold 0.01, trails at theirs, thick strokes, zooms 0 to 1.6,
// offset and odd viewports, 8-bit targets, late frames.
std::vector<Case> geometryCases() {
  std::vector<Case> all;
  Parameters busy = picture::defaultParameters();
  busy[picture::ShapeCount] = 0.7f;
  busy[picture::BaseSize] = 0.1f;
  busy[picture::Morph] = 0.4f;
  busy[picture::Travel] = 0.1f;
  auto add = [&all](const std::string& name, const Parameters& params, int frames, int width, int height) {
    Case c{"geometry_" + name, Frame{}};
    c.frame.params = params;
    c.frame.frames = frames;
    c.frame.width = width;
    c.frame.height = height;
    all.push_back(c);
    return &all.back();
  };
  const std::pair<const char*, float> folds[] = {
      {"fold_2", 0.21f}, {"fold_4", 0.41f}, {"fold_8", 0.61f}, {"fold_16", 0.81f}, {"fold_16_top", 1.0f}};
  for (const auto& fold : folds) {
    Parameters p = busy;
    p[picture::Mirror] = fold.second;
    for (const int frames : {7, 301}) add(std::string(fold.first) + "_" + std::to_string(frames), p, frames, 256, 144);
  }
  const std::pair<const char*, float> turns[] = {{"0_01", 0.01f},
                                                 {"above_0_01", std::nextafter(0.01f, 1.0f)},
                                                 {"minus_above_0_01", -std::nextafter(0.01f, 1.0f)},
                                                 {"0_0101", 0.0101f},
                                                 {"0_3", 0.3f},
                                                 {"minus_2_7", -2.7f}};
  for (const auto& turn : turns) {
    Parameters p = busy;
    p[picture::Rotation] = turn.second;
    p[picture::Mirror] = 0.5f;
    add(std::string("turn_") + turn.first, p, 90, 256, 144);
  }
  const std::pair<const char*, float> trails[] = {
      {"0_01", 0.01f}, {"above_0_01", std::nextafter(0.01f, 1.0f)}, {"0_5", 0.5f}, {"1", 1.0f}};
  for (const auto& trail : trails) {
    Parameters p = busy;
    p[picture::Trails] = trail.second;
    add(std::string("trails_") + trail.first, p, 123, 256, 144);
  }
  for (const float thickness : {1.0f, 2.5f}) {
    Parameters p = busy;
    p[picture::FillMode] = 0.0f;
    p[picture::Thickness] = thickness;
    p[picture::ShapeCount] = 0.3f;
    add("stroke_" + std::to_string(static_cast<int>(thickness * 10)), p, 40, 256, 144);
  }
  const std::pair<const char*, float> zooms[] = {
      {"0", 0.0f}, {"0_25", 0.25f}, {"0_5", 0.5f}, {"1", 1.0f}, {"1_6", 1.6f}};
  for (const auto& zoom : zooms) {
    Parameters p = busy;
    p[picture::Zoom] = zoom.second;
    p[picture::ShapeCount] = 0.4f;
    p[picture::BaseSize] = 0.05f;
    add(std::string("zoom_") + zoom.first, p, 55, 256, 144);
  }
  Parameters field = busy;
  field[picture::ShapeCount] = 0.5f;
  Case* offset = add("offset_viewport", field, 20, 150, 77);
  offset->frame.originX = 37;
  offset->frame.originY = 11;
  add("one_wide", field, 20, 1, 300);
  add("one_high", field, 20, 300, 1);
  add("strip_4096x4", field, 20, 4096, 4);
  add("odd_333x97", field, 20, 333, 97);
  Parameters wide = field;
  wide[picture::Zoom] = 0.6f;
  Case* larger = add("viewport_beyond_target", wide, 20, 640, 360);
  larger->frame.originX = 20;
  larger->frame.originY = -30;
  larger->frame.targetWidth = 300;
  larger->frame.targetHeight = 200;
  for (const bool rgba8 : {true}) {
    for (const auto& fold : folds) {
      Parameters p = busy;
      p[picture::Mirror] = fold.second;
      p[picture::Trails] = 0.3f;
      p[picture::ShapeCount] = 0.4f;
      Case* c = add(std::string("rgba8_") + fold.first, p, 77, 256, 144);
      c->frame.format = rgba8 ? host::PixelFormat::Rgba8 : host::PixelFormat::Rgba32F;
    }
  }
  for (const int frames : {1000, 2500, 4000}) {
    Parameters p = busy;
    p[picture::Trails] = 0.6f;
    p[picture::Mirror] = 0.3f;
    p[picture::ShapeCount] = 0.4f;
    add("frame_" + std::to_string(frames), p, frames, 256, 144);
  }
  // Where the slot masks split the rectangles: every slot, small shapes,
  // tiles reached by one slot beside tiles reached by several.
  struct MaskCase {
    const char* name;
    std::vector<std::pair<int, float>> values;
    int frames;
  };
  const MaskCase maskCases[] = {
      {"every_slot_small", {{picture::ShapeCount, 1.0f}, {picture::BaseSize, 0.05f}}, 40},
      {"every_slot_trails", {{picture::ShapeCount, 1.0f}, {picture::BaseSize, 0.05f}, {picture::Trails, 1.0f}}, 80},
      {"heaviest", {{picture::ShapeCount, 1.0f}, {picture::Trails, 1.0f}}, 200},
      {"fold_16_trails",
       {{picture::ShapeCount, 1.0f}, {picture::BaseSize, 0.03f}, {picture::Trails, 0.7f}, {picture::Mirror, 0.9f}},
       60},
      {"fold_8_turned",
       {{picture::ShapeCount, 0.8f}, {picture::Rotation, 0.3f}, {picture::Mirror, 0.7f}, {picture::BaseSize, 0.05f}},
       33},
      {"chaos_morph_travel",
       {{picture::ShapeCount, 1.0f},
        {picture::Zoom, 0.3f},
        {picture::Chaos, 0.2f},
        {picture::Morph, 0.3f},
        {picture::Travel, 0.2f},
        {picture::BaseSize, 0.05f}},
       517},
      {"ring_strokes",
       {{picture::ShapeCount, 1.0f},
        {picture::ShapeMode, picture::kind(6)},
        {picture::FillMode, 0.0f},
        {picture::Thickness, 0.05f},
        {picture::BaseSize, 0.3f}},
       90},
      {"hearts_filled",
       {{picture::ShapeMode, picture::kind(7)}, {picture::FillMode, 1.0f}, {picture::Zoom, 0.0f}},
       20},
      // Nearly every tile reached, by few slots each: merged on coarse tiles.
      {"hearts_filled_coarse", {{picture::ShapeMode, picture::kind(7)}, {picture::FillMode, 1.0f}}, 20},
  };
  for (const MaskCase& m : maskCases) {
    Parameters p = picture::defaultParameters();
    for (const auto& value : m.values) p[value.first] = value.second;
    add(std::string("masks_") + m.name, p, m.frames, 320, 180);
  }
  return all;
}

// Every parameter at the extremes in turn through plugMain, the screen
// geometry included, at a size with tiles to leave out.
std::vector<Case> extremeCases() {
  std::vector<Case> all;
  for (const ExtremeValue& extreme : extremeValues) {
    for (int index = 0; index < 16; ++index) {
      Case c{std::string("extreme_") + plugin::parameterTable[index].uniformName + "_" + extreme.name, Frame{}};
      c.frame.params[index] = extreme.value;
      c.frame.frames = 30;
      c.frame.width = 160;
      c.frame.height = 90;
      all.push_back(c);
    }
  }
  return all;
}

std::vector<Case> identityCases() {
  std::vector<Case> all = picture::modelComparisonCases();
  for (const Case& c : randomCases()) all.push_back(c);
  for (const Case& c : geometryCases()) all.push_back(c);
  for (const Case& c : extremeCases()) all.push_back(c);
  return all;
}

// The frame's plan as the plug-in makes it for the case's last frame.
void planOf(const Frame& frame, plugin::ScreenReach& screen) {
  plugin::LayerReach reach;
  const float time = plugin::timeUniformAfter(frame.frames);
  plugin::computeLayerReach(frame.params.data(), time, reach);
  plugin::computeScreenReach(frame.params.data(), reach,
                             plugin::ScreenViewport{frame.originX, frame.originY, frame.width, frame.height}, screen);
}

class CullIdentity : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    testgl::context();
    culled = testgl::loadPlugin().release();
    reference = testgl::loadPlugin(testgl::pluginVariantPath("TessaloquinReference")).release();
    oneQuad = testgl::loadPlugin(testgl::pluginVariantPath("TessaloquinOneQuad")).release();
    specialised = testgl::loadPlugin(testgl::pluginVariantPath("TessaloquinSpecialisedAtOnce")).release();
  }
  static void TearDownTestSuite() {
    delete culled;
    delete reference;
    delete oneQuad;
    delete specialised;
    culled = reference = oneQuad = specialised = nullptr;
  }
  static host::PluginLibrary* culled;
  static host::PluginLibrary* reference;
  static host::PluginLibrary* oneQuad;  // the culled program over one quad, without the screen geometry
  // Every frame with the program specialised to its settings, from the first.
  static host::PluginLibrary* specialised;
};

host::PluginLibrary* CullIdentity::culled = nullptr;
host::PluginLibrary* CullIdentity::reference = nullptr;
host::PluginLibrary* CullIdentity::oneQuad = nullptr;
host::PluginLibrary* CullIdentity::specialised = nullptr;

size_t expectedPixels(const Frame& frame) {
  if (frame.targetWidth == 0) return static_cast<size_t>(frame.width) * frame.height * 4;
  const int width = std::min(frame.originX + frame.width, frame.targetWidth) - std::max(frame.originX, 0);
  const int height = std::min(frame.originY + frame.height, frame.targetHeight) - std::max(frame.originY, 0);
  return static_cast<size_t>(width) * height * 4;
}

TEST_P(CullIdentity, PluginDrawsThePictureOfTheFullEvaluation) {
  ASSERT_NE(culled, nullptr);
  ASSERT_NE(reference, nullptr);
  ASSERT_NE(oneQuad, nullptr);
  ASSERT_NE(specialised, nullptr);
  const Frame& frame = GetParam().frame;
  const auto a = picture::renderOnGpu(*culled, frame).rgba;
  const auto b = picture::renderOnGpu(*reference, frame).rgba;
  const auto c = picture::renderOnGpu(*oneQuad, frame).rgba;
  const auto d = picture::renderOnGpu(*specialised, frame).rgba;
  ASSERT_EQ(a.size(), expectedPixels(frame));
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), c.size());
  ASSERT_EQ(a.size(), d.size());
  const BitComparison result = compareBits(a, b);
  const BitComparison withoutGeometry = compareBits(a, c);
  const BitComparison specialisedResult = compareBits(d, b);
  const auto screen = std::make_unique<plugin::ScreenReach>();
  planOf(frame, *screen);
  std::printf("[ figures  ] %-40s %zu of %zu pixels drawn; %s\n", GetParam().name.c_str(), result.drawnPixels,
              a.size() / 4, screen->oneQuad ? "one quad" : "in rectangles");
  EXPECT_EQ(result.differingPixels, 0u) << describePixel(a, b, result.firstDifference);
  EXPECT_EQ(withoutGeometry.differingPixels, 0u)
      << "against the one-quad build: " << describePixel(a, c, withoutGeometry.firstDifference);
  EXPECT_EQ(specialisedResult.differingPixels, 0u)
      << "the specialised program against the reference: " << describePixel(d, b, specialisedResult.firstDifference);
}

// The cases fix code in the specialised programs: nearly all of them every
// choice (the rest have values no choice can be read from), and between them
// every kind, fill, palette, chaos, trails and fold level.
TEST(IdentityCases, SpecialiseEveryChoiceOfTheProgram) {
  const std::vector<Case> cases = identityCases();
  int fullySpecialised = 0;
  std::map<int, int> kinds, fills, palettes, chaos, trails, folds;
  for (const Case& c : cases) {
    const plugin::ProgramVariant variant = plugin::programVariantOf(c.frame.params.data());
    if (variant.kind != plugin::ProgramVariant::unfixed && variant.filled != plugin::ProgramVariant::unfixed &&
        variant.palette != plugin::ProgramVariant::unfixed && variant.chaos != plugin::ProgramVariant::unfixed &&
        variant.trails != plugin::ProgramVariant::unfixed && variant.folds != plugin::ProgramVariant::unfixed)
      ++fullySpecialised;
    ++kinds[variant.kind];
    ++fills[variant.filled];
    ++palettes[variant.palette];
    ++chaos[variant.chaos];
    ++trails[variant.trails];
    ++folds[variant.folds];
  }
  std::printf("[ figures  ] %d of %zu identity cases fix every choice\n", fullySpecialised, cases.size());
  EXPECT_GE(fullySpecialised * 10, static_cast<int>(cases.size()) * 9);
  for (int k = 0; k < 10; ++k) EXPECT_GT(kinds[k], 0) << "kind " << k;
  for (int v = 0; v < 2; ++v) {
    EXPECT_GT(fills[v], 0) << "fill " << v;
    EXPECT_GT(chaos[v], 0) << "chaos " << v;
    EXPECT_GT(trails[v], 0) << "trails " << v;
  }
  for (int v = 0; v < 3; ++v) EXPECT_GT(palettes[v], 0) << "palette " << v;
  for (int v = 0; v < 5; ++v) EXPECT_GT(folds[v], 0) << "folds " << v;
}

// Under an upper-left clip origin (glClipControl) the rectangles land on the
// rows they are meant for: the picture is the one-quad frame's, which covers
// the viewport whatever the origin, and the picture of the usual origin.
class UpperLeftClipOrigin : public CullIdentity {};

TEST_P(UpperLeftClipOrigin, PicturesAreTheOneQuadFramesAndThoseOfTheUsualOrigin) {
  ASSERT_NE(culled, nullptr);
  ASSERT_NE(oneQuad, nullptr);
  if (!(GLEW_VERSION_4_5 || GLEW_ARB_clip_control)) GTEST_SKIP() << "the context has no glClipControl";
  Frame frame = GetParam().frame;
  const auto usual = picture::renderOnGpu(*culled, frame).rgba;
  frame.upperLeftClipOrigin = true;
  const auto a = picture::renderOnGpu(*culled, frame).rgba;
  const auto c = picture::renderOnGpu(*oneQuad, frame).rgba;
  ASSERT_EQ(a.size(), expectedPixels(frame));
  ASSERT_EQ(a.size(), c.size());
  ASSERT_EQ(a.size(), usual.size());
  const BitComparison againstOneQuad = compareBits(a, c);
  const BitComparison againstUsual = compareBits(a, usual);
  EXPECT_EQ(againstOneQuad.differingPixels, 0u) << describePixel(a, c, againstOneQuad.firstDifference);
  EXPECT_EQ(againstUsual.differingPixels, 0u) << describePixel(a, usual, againstUsual.firstDifference);
}

INSTANTIATE_TEST_SUITE_P(Geometry, UpperLeftClipOrigin, ::testing::ValuesIn(geometryCases()),
                         [](const auto& info) { return picture::testName(info.param); });

// The geometry cases are drawn in rectangles, most of them: otherwise they
// would compare one quad with one quad.
TEST(GeometryCases, MostAreDrawnInRectangles) {
  const auto screen = std::make_unique<plugin::ScreenReach>();
  int inRectangles = 0;
  const std::vector<Case> cases = geometryCases();
  for (const Case& c : cases) {
    planOf(c.frame, *screen);
    if (!screen->oneQuad && screen->drawnCount > 0 && screen->backgroundCount > 0) ++inRectangles;
  }
  std::printf("[ figures  ] %d of %zu geometry cases drawn in rectangles of both programs\n", inRectangles,
              cases.size());
  EXPECT_GE(inRectangles * 10, static_cast<int>(cases.size()) * 8);
}

// The mask cases split the screen by their masks: rectangles of the full
// program with different masks, some leaving out slots that pass the count
// gate, so that the identity above compares frames whose slot tests differ
// from tile to tile.
TEST(GeometryCases, TheMaskCasesSplitTheirRectanglesByMask) {
  const auto screen = std::make_unique<plugin::ScreenReach>();
  for (const Case& c : geometryCases()) {
    if (c.name.rfind("geometry_masks_", 0) != 0) continue;
    SCOPED_TRACE(c.name);
    planOf(c.frame, *screen);
    ASSERT_FALSE(screen->oneQuad);
    plugin::LayerReach reach;
    plugin::computeLayerReach(c.frame.params.data(), plugin::timeUniformAfter(c.frame.frames), reach);
    const uint32_t gated = (1u << reach.slotCount) - 1u;
    std::vector<uint32_t> masks(screen->slotMasks, screen->slotMasks + screen->drawnCount);
    std::sort(masks.begin(), masks.end());
    const size_t distinct = static_cast<size_t>(std::unique(masks.begin(), masks.end()) - masks.begin());
    size_t partial = 0;
    for (int i = 0; i < screen->drawnCount; ++i) partial += (screen->slotMasks[i] & gated) != gated ? 1 : 0;
    std::printf("[ figures  ] %-36s %d rectangles of the program, %zu masks, %zu leave slots out\n", c.name.c_str(),
                screen->drawnCount, distinct, partial);
    EXPECT_GE(distinct, 2u);
    EXPECT_GT(partial, 0u);
    // Nearly every tile marked: the 320 x 180 viewport in 3 x 2 coarse tiles.
    if (c.name.size() > 7 && c.name.compare(c.name.size() - 7, 7, "_coarse") == 0) {
      EXPECT_EQ(screen->tiles, 3 * 2);
    }
  }
}

// The comparison sees a fault of the geometry: with the disks 3 % smaller and
// no margins, pictures differ.
TEST(GeometryCases, DisksWithoutTheirMarginChangePictures) {
  testgl::context();
  const auto shrunk = testgl::loadPlugin(testgl::pluginVariantPath("TessaloquinShrunkDisks"));
  const auto reference = testgl::loadPlugin(testgl::pluginVariantPath("TessaloquinReference"));
  ASSERT_TRUE(shrunk);
  ASSERT_TRUE(reference);
  int differing = 0;
  const std::vector<Case> cases = geometryCases();
  for (const Case& c : cases) {
    const auto a = picture::renderOnGpu(*shrunk, c.frame).rgba;
    const auto b = picture::renderOnGpu(*reference, c.frame).rgba;
    ASSERT_EQ(a.size(), b.size());
    if (compareBits(a, b).differingPixels > 0) ++differing;
  }
  std::printf("[ figures  ] %d of %zu geometry cases differ with shrunk disks\n", differing, cases.size());
  EXPECT_GT(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(TableAndRandom, CullIdentity, ::testing::ValuesIn(identityCases()),
                         [](const auto& info) { return picture::testName(info.param); });

// --- The two builds as programs, the uniforms set here --------------------

// Sets what RenderFrame uploads for this clock and viewport size.
void setUniforms(const picture::ProgramQuad& quad, const Parameters& params, float time, int width, int height) {
  const plugin::FrameUniformLocations locations = plugin::FrameUniformLocations::find(quad.program());
  plugin::LayerReach reach;
  plugin::computeLayerReach(params.data(), time, reach);
  plugin::uploadFrameUniforms(quad.program(), locations,
                              plugin::FrameUniformValues{.params = params.data(),
                                                         .time = time,
                                                         .width = static_cast<float>(width),
                                                         .height = static_cast<float>(height),
                                                         .originX = 0.0f,
                                                         .originY = 0.0f,
                                                         .reach = &reach});
}

// Whether the case must leave layers out somewhere, or draw every layer
// everywhere (values outside the range the bounds are derived for).
enum class Culls { Yes, No, Either };

struct ProgramCase {
  std::string name;
  Parameters params;
  float time;
  Culls culls = Culls::Either;
};

// Slots with a bound, not drawn everywhere.
int boundedSlots(const plugin::LayerReach& reach) {
  int bounded = 0;
  for (int slot = 0; slot < reach.slotCount; ++slot)
    if (((reach.slotsAlwaysDrawn >> slot) & 1u) == 0) ++bounded;
  return bounded;
}

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

// The clock after `frames` frames counted as a whole number, then scaled.
float scaledClock(double frames) { return static_cast<float>(frames * 0.016); }

std::vector<ProgramCase> programCases() {
  std::vector<ProgramCase> all;
  const Parameters busy = [] {
    Parameters p = picture::defaultParameters();
    p[picture::ShapeCount] = 1.0f;
    p[picture::Trails] = 0.8f;
    p[picture::Zoom] = 0.05f;
    p[picture::Chaos] = 0.2f;
    p[picture::Morph] = 0.5f;
    p[picture::Travel] = 0.3f;
    return p;
  }();
  // Long runs: the float sum of a million frames, and whole-number clocks up to
  // where the bounds stop and every layer is drawn.
  // The busy field's chaos runs at five times the clock, the heaviest
  // setting's orbit at 0.4 times: beyond 2^22 the bounds stop.
  struct Clock {
    const char* name;
    float time;
    Culls busy, heaviest;
  };
  const Clock clocks[] = {{"frame_1e6_summed", floatSumClockAfter(1000000), Culls::Yes, Culls::Yes},
                          {"frame_1e6", scaledClock(1e6), Culls::Yes, Culls::Yes},
                          {"frame_1e7", scaledClock(1e7), Culls::Yes, Culls::Yes},
                          {"frame_2_5e7", scaledClock(2.5e7), Culls::Yes, Culls::Yes},
                          {"frame_1e8", scaledClock(1e8), Culls::No, Culls::Yes},
                          {"frame_1e9", scaledClock(1e9), Culls::No, Culls::No},
                          {"time_2_pow_22", 4194304.0f, Culls::No, Culls::Yes},
                          {"time_3e7", 3e7f, Culls::No, Culls::No}};
  for (const Clock& clock : clocks) {
    all.push_back({std::string("busy_") + clock.name, busy, clock.time, clock.busy});
    Parameters heaviest = picture::defaultParameters();
    heaviest[picture::ShapeCount] = 1.0f;
    heaviest[picture::Trails] = 1.0f;
    heaviest[picture::Zoom] = 0.0f;
    all.push_back({std::string("heaviest_zoomed_out_") + clock.name, heaviest, clock.time, clock.heaviest});
  }
  // Fold thresholds exactly, with a busy field.
  for (const float mirror : {0.2f, 0.4f, 0.6f, 0.8f, std::nextafter(0.8f, 1.0f), 1.0f}) {
    Parameters p = busy;
    p[picture::Mirror] = mirror;
    char name[32];
    std::snprintf(name, sizeof name, "mirror_%.9g", static_cast<double>(mirror));
    all.push_back({name, p, 12.3f, Culls::Yes});
  }
  // The count gate at its thresholds, where 1 + 19.5 * count lands on a slot number.
  for (int k = 1; k <= 19; k += 3) {
    Parameters p = busy;
    p[picture::ShapeCount] = static_cast<float>(k) / 19.5f;
    all.push_back({"count_threshold_" + std::to_string(k), p, 7.7f, Culls::Yes});
  }
  // NaN and infinity in every parameter in turn, and in the clock.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (int index = 0; index < 16; ++index) {
    Parameters p = busy;
    p[index] = nan;
    all.push_back({std::string("nan_") + plugin::parameterTable[index].uniformName, p, 5.0f, Culls::No});
    p[index] = -inf;
    all.push_back({std::string("minus_infinity_") + plugin::parameterTable[index].uniformName, p, 5.0f, Culls::No});
  }
  // Every parameter at the ends of the finite floats and at denormals in
  // turn, on the busy field and the defaults: the program overflows where
  // double arithmetic does not, and may read a denormal as 0 (llvmpipe does).
  for (const ExtremeValue& extreme : extremeValues) {
    for (int index = 0; index < 16; ++index) {
      for (const bool onBusy : {true, false}) {
        Parameters p = onBusy ? busy : picture::defaultParameters();
        p[index] = extreme.value;
        all.push_back({std::string(onBusy ? "busy_" : "defaults_") + plugin::parameterTable[index].uniformName + "_" +
                           extreme.name,
                       p, 5.0f});
      }
    }
  }
  all.push_back({"nan_time", busy, nan, Culls::No});
  all.push_back({"infinite_time", busy, inf, Culls::No});
  all.push_back({"negative_time", busy, -321.5f, Culls::Yes});
  // Random values at random clocks up to two days of frames.
  std::mt19937 random(17);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int round = 0; round < 40; ++round) {
    Parameters p = picture::defaultParameters();
    for (float& value : p) {
      const float pick = unit(random);
      if (pick < 0.6f)
        value = unit(random);
      else if (pick < 0.75f)
        value = unit(random) * 4.0f - 2.0f;
    }
    const float time = scaledClock(std::floor(std::pow(10.0, unit(random) * 7.0)));
    all.push_back({"random_" + std::to_string(round), p, time});
  }
  return all;
}

class ProgramIdentity : public ::testing::TestWithParam<ProgramCase> {
 protected:
  static void SetUpTestSuite() {
    testgl::context();
    culled =
        testsupport::valueOf(picture::ProgramQuad::build(plugin::vertexShaderSource, plugin::fragmentShaderSource))
            .release();
    reference = testsupport::valueOf(
                    picture::ProgramQuad::build(plugin::vertexShaderSource, plugin::referenceFragmentShaderSource))
                    .release();
  }
  static void TearDownTestSuite() {
    delete culled;
    delete reference;
    culled = reference = nullptr;
    specialised.clear();
  }
  // The program specialised to the case's settings, built once a variant.
  static const picture::ProgramQuad* specialisedFor(const Parameters& params) {
    const plugin::ProgramVariant variant = plugin::programVariantOf(params.data());
    char definitions[plugin::specialisedDefinitionsSize];
    const plugin::SpecialisedSource source =
        plugin::specialisedSource(plugin::fragmentShaderSource, variant, definitions);
    std::string text;
    for (int piece = 0; piece < source.count; ++piece)
      text.append(source.pieces[piece], source.lengths[piece] < 0 ? std::strlen(source.pieces[piece])
                                                                  : static_cast<size_t>(source.lengths[piece]));
    auto& built = specialised[text];
    if (!built) {
      built = testsupport::valueOf(picture::ProgramQuad::build(plugin::vertexShaderSource, text.c_str()));
    }
    return built.get();
  }
  static picture::ProgramQuad* culled;
  static picture::ProgramQuad* reference;
  static inline std::map<std::string, std::unique_ptr<picture::ProgramQuad>> specialised;
};

picture::ProgramQuad* ProgramIdentity::culled = nullptr;
picture::ProgramQuad* ProgramIdentity::reference = nullptr;

TEST_P(ProgramIdentity, CulledProgramDrawsThePictureOfTheFullEvaluation) {
  ASSERT_NE(culled, nullptr);
  ASSERT_NE(reference, nullptr);
  const ProgramCase& c = GetParam();
  constexpr int width = 112, height = 63;
  setUniforms(*culled, c.params, c.time, width, height);
  setUniforms(*reference, c.params, c.time, width, height);
  const auto a = culled->draw(width, height);
  const auto b = reference->draw(width, height);
  ASSERT_EQ(a.size(), static_cast<size_t>(width) * height * 4);
  ASSERT_EQ(a.size(), b.size());
  const BitComparison result = compareBits(a, b);
  const picture::ProgramQuad* fixed = specialisedFor(c.params);
  ASSERT_NE(fixed, nullptr);
  setUniforms(*fixed, c.params, c.time, width, height);
  const auto d = fixed->draw(width, height);
  ASSERT_EQ(d.size(), b.size());
  const BitComparison specialisedResult = compareBits(d, b);
  EXPECT_EQ(specialisedResult.differingPixels, 0u)
      << "the specialised program against the reference: " << describePixel(d, b, specialisedResult.firstDifference);
  plugin::LayerReach reach;
  plugin::computeLayerReach(c.params.data(), c.time, reach);
  const int bounded = boundedSlots(reach);
  std::printf("[ figures  ] %-40s time %.9g, %d slots bounded, %zu of %zu pixels drawn\n", c.name.c_str(),
              static_cast<double>(c.time), bounded, result.drawnPixels, a.size() / 4);
  EXPECT_EQ(result.differingPixels, 0u) << describePixel(a, b, result.firstDifference);
  if (c.culls == Culls::Yes) {
    EXPECT_GT(bounded, 0) << "nothing is left out, so the case compares nothing";
  } else if (c.culls == Culls::No) {
    EXPECT_EQ(bounded, 0) << "outside the derived range every layer must be drawn";
  }
}

INSTANTIATE_TEST_SUITE_P(ClocksAndValues, ProgramIdentity, ::testing::ValuesIn(programCases()), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// --- The GPU's trigonometry against what the bounds assume ------------------

constexpr const char* trigVertex = R"(#version 410
in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";

// Each pixel takes the float whose bits are first + index * step.
constexpr const char* trigFragment = R"(#version 410
uniform uint firstBits;
uniform uint stepBits;
uniform int width;
out vec4 result;
void main()
{
    int index = int(gl_FragCoord.y) * width + int(gl_FragCoord.x);
    float x = uintBitsToFloat(firstBits + uint(index) * stepBits);
    result = vec4(sin(x), cos(x), x, 0.0);
}
)";

uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(ProgramTrigonometry, SineAndCosineStayWithinWhatTheLayerBoundsAssume) {
  testgl::context();
  const auto quad = testsupport::valueOf(picture::ProgramQuad::build(trigVertex, trigFragment));
  ASSERT_TRUE(quad);
  constexpr int width = 128, height = 128;
  double worstValue = 0.0;
  double worstRelativeToAllowed = 0.0;
  // Every binade from 2^-4 to the limit, both signs.
  for (int exponent = -4; std::ldexp(1.0, exponent) < plugin::layerReachTrigLimit; ++exponent) {
    for (const float sign : {1.0f, -1.0f}) {
      const float first = sign * std::ldexp(1.0f, exponent);
      const float last = sign * std::ldexp(1.0f, exponent + 1);
      const uint32_t step = std::max<uint32_t>(1, (bitsOf(last) - bitsOf(first)) / (width * height));
      glUseProgram(quad->program());
      glUniform1ui(quad->location("firstBits"), bitsOf(first));
      glUniform1ui(quad->location("stepBits"), step);
      glUniform1i(quad->location("width"), width);
      glUseProgram(0);
      const auto pixels = quad->draw(width, height);
      ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4);
      for (size_t i = 0; i < pixels.size(); i += 4) {
        const double x = pixels[i + 2];
        const double allowed = plugin::layerReachValueError + plugin::layerReachArgumentError * std::fabs(x);
        const double sineError = std::fabs(pixels[i] - std::sin(x));
        const double cosineError = std::fabs(pixels[i + 1] - std::cos(x));
        const double error = std::max(sineError, cosineError);
        worstValue = std::max(worstValue, error);
        worstRelativeToAllowed = std::max(worstRelativeToAllowed, error / allowed);
        ASSERT_LE(error, allowed) << "sin and cos of " << x << ": " << pixels[i] << ", " << pixels[i + 1];
      }
    }
  }
  std::printf("[ figures  ] largest sin/cos error up to |x| = 2^22: %.3g, %.3g of what the bounds allow\n", worstValue,
              worstRelativeToAllowed);
}

}  // namespace
