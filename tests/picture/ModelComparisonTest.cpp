// The GPU picture, drawn through plugMain into a float target, against the CPU
// model of the fragment program, over parameter sets that reach every branch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "PictureRenderer.h"

namespace {

using picture::Frame;

// Parameter indices, by what they steer.
enum Index : uint32_t {
  Count, ShapeMode, OrbitSpeed, BaseSize, FillMode, Thickness, PaletteMode, ColorA,
  ColorSpeed, Zoom, Rotation, Mirror, Chaos, Morph, Trails, Travel
};

struct Case {
  std::string name;
  Frame frame;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A gradient case must show components above 1.0; the count case shows nothing.
bool expectsValuesAboveOne(const Case& c) { return c.name.rfind("palette_gradient", 0) == 0; }
bool expectsEmptyPicture(const Case& c) { return c.name == "count_negative_draws_nothing"; }

// Pixels that differ from the background (0, 0, 0.05, 1).
size_t drawnPixels(const std::vector<float>& rgba) {
  size_t drawn = 0;
  for (size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i] != 0.0f || rgba[i + 1] != 0.0f || rgba[i + 2] != 0.05f || rgba[i + 3] != 1.0f) ++drawn;
  return drawn;
}

// GPU and CPU sin/cos differ in their last bits, and the difference shows only
// where a pixel sits in a soft edge (the steepest, the stroke's, changes
// coverage by 1.5 per 0.002 scene units). 1e-3 is a quarter of one 8-bit step:
// no host could see a difference below it, while a wrong constant, branch or
// order moves whole outlines and colours far past it.
constexpr float tolerance = 1e-3f;

Case makeCase(std::string name, std::initializer_list<std::pair<Index, float>> values, int frames = 1,
              int width = 96, int height = 54, int originX = 0, int originY = 0) {
  Case result{std::move(name), Frame{}};
  for (const auto& value : values) result.frame.params[value.first] = value.second;
  result.frame.frames = frames;
  result.frame.width = width;
  result.frame.height = height;
  result.frame.originX = originX;
  result.frame.originY = originY;
  return result;
}

// Middle of the band of kind k on the "Shape Type" slider.
float kind(int k) { return (static_cast<float>(k) + 0.5f) / 9.9f; }

std::vector<Case> cases() {
  std::vector<Case> all;
  const char* kinds[] = {"circle", "box", "triangle", "hexagon", "star", "cross", "ring", "heart", "rhombus", "moon"};
  for (int k = 0; k < 10; ++k) {
    all.push_back(makeCase(std::string(kinds[k]) + "_fill",
                           {{ShapeMode, kind(k)}, {FillMode, 1.0f}, {Count, 1.0f}, {Zoom, 0.05f}}, 40));
    all.push_back(makeCase(std::string(kinds[k]) + "_stroke",
                           {{ShapeMode, kind(k)}, {FillMode, 0.0f}, {Count, 1.0f}, {Zoom, 0.05f}, {Thickness, 0.1f}}, 40));
  }
  // Palettes: manual, gradient (values above 1 must survive), rainbow drifting with time.
  all.push_back(makeCase("palette_manual", {{PaletteMode, 0.1f}, {ColorA, 0.3f}, {FillMode, 1.0f}}));
  all.push_back(makeCase("palette_gradient_fill", {{PaletteMode, 0.3f}, {ColorA, 0.0f}, {FillMode, 1.0f}, {Zoom, 0.5f}}));
  all.push_back(makeCase("palette_gradient_stroke", {{PaletteMode, 0.3f}, {ColorA, 0.6f}, {Thickness, 0.6f}}));
  all.push_back(makeCase("palette_gradient_at_threshold", {{PaletteMode, 0.2f}, {FillMode, 1.0f}}));
  all.push_back(makeCase("palette_rainbow_at_threshold", {{PaletteMode, 0.4f}, {ColorSpeed, 0.7f}}, 100));
  all.push_back(makeCase("palette_rainbow", {{PaletteMode, 1.0f}, {ColorSpeed, 0.9f}, {ColorA, 0.77f}}, 100));
  // Fold levels, between and exactly at the thresholds.
  for (float mirror : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}) {
    char name[32];
    std::snprintf(name, sizeof name, "mirror_%.1f", static_cast<double>(mirror));
    all.push_back(makeCase(name, {{Mirror, mirror}, {Count, 1.0f}, {Zoom, 0.1f}}, 100));
  }
  // Rotation: 0.01 turns nothing, just above does; a quarter turn both ways; a whole turn.
  for (float rotation : {0.01f, 0.0101f, 0.25f, -0.25f, 1.0f}) {
    char name[32];
    std::snprintf(name, sizeof name, "rotation_%g", static_cast<double>(rotation));
    all.push_back(makeCase(name, {{Rotation, rotation}, {Count, 1.0f}, {Zoom, 0.1f}, {Mirror, 0.5f}}, 100));
  }
  // Zoom divisor 0.2, 1.0, 2.6 and 5.0.
  all.push_back(makeCase("zoom_0", {{Zoom, 0.0f}, {Count, 1.0f}}));
  all.push_back(makeCase("zoom_one_sixth", {{Zoom, 1.0f / 6.0f}, {Count, 1.0f}}));
  all.push_back(makeCase("zoom_0.5", {{Zoom, 0.5f}, {Count, 1.0f}}));
  all.push_back(makeCase("zoom_1", {{Zoom, 1.0f}, {Count, 1.0f}}));
  // Count: one slot, eleven, twenty.
  all.push_back(makeCase("count_0", {{Count, 0.0f}, {FillMode, 1.0f}}));
  all.push_back(makeCase("count_0.5", {{Count, 0.5f}, {Zoom, 0.0f}}));
  all.push_back(makeCase("count_1", {{Count, 1.0f}, {Zoom, 0.0f}}));
  // Trails: off, just above the threshold, full.
  all.push_back(makeCase("trails_off_at_threshold", {{Trails, 0.01f}, {Count, 1.0f}, {Zoom, 0.05f}}, 100));
  all.push_back(makeCase("trails_just_on", {{Trails, 0.0101f}, {Count, 1.0f}, {Zoom, 0.05f}}, 100));
  all.push_back(makeCase("trails_full", {{Trails, 1.0f}, {Count, 1.0f}, {Zoom, 0.05f}, {FillMode, 1.0f}}, 100));
  all.push_back(makeCase("trails_full_stroke_gradient",
                         {{Trails, 1.0f}, {Count, 1.0f}, {Zoom, 0.05f}, {PaletteMode, 0.3f}, {ShapeMode, kind(4)}}, 100));
  // Chaos, morph and travel move the orbit.
  all.push_back(makeCase("chaos", {{Chaos, 0.6f}, {Count, 1.0f}, {Zoom, 0.05f}}, 100));
  all.push_back(makeCase("morph", {{Morph, 0.8f}, {Count, 1.0f}, {Zoom, 0.05f}}, 100));
  all.push_back(makeCase("chaos_morph_travel_trails",
                         {{Chaos, 1.0f}, {Morph, 1.0f}, {Travel, 1.0f}, {Trails, 0.5f}, {Count, 1.0f}, {Zoom, 0.0f}}, 100));
  all.push_back(makeCase("travel", {{Travel, 1.0f}, {Count, 1.0f}, {Zoom, 0.0f}}, 100));
  // Clocks of 1, 100 and 3600 frames.
  all.push_back(makeCase("clock_1", {{Count, 1.0f}, {Travel, 0.5f}, {Zoom, 0.1f}}, 1));
  all.push_back(makeCase("clock_100", {{Count, 1.0f}, {Travel, 0.5f}, {Zoom, 0.1f}}, 100));
  all.push_back(makeCase("clock_3600", {{Count, 1.0f}, {Travel, 0.5f}, {Zoom, 0.1f}, {Trails, 0.7f}}, 3600));
  // Values outside 0..1 run through the same formulas.
  all.push_back(makeCase("out_of_range_large", {{BaseSize, 1.7f}, {Count, 1.7f}, {Zoom, 1.7f}}, 30));
  all.push_back(makeCase("out_of_range_negative", {{BaseSize, -0.03f}, {OrbitSpeed, -0.3f}, {PaletteMode, -0.3f}, {Zoom, 0.9f}, {Count, 1.0f}, {FillMode, 1.0f}}, 30));
  all.push_back(makeCase("shape_mode_1.05_falls_back_to_circle", {{ShapeMode, 1.05f}, {Count, 1.0f}, {FillMode, 1.0f}}, 30));
  all.push_back(makeCase("count_negative_draws_nothing", {{Count, -0.3f}}, 30));
  // Aspect ratios, and a viewport that does not start at the window origin.
  all.push_back(makeCase("portrait", {{Count, 1.0f}, {Zoom, 0.1f}}, 50, 54, 96));
  all.push_back(makeCase("square", {{Count, 1.0f}, {Zoom, 0.1f}, {Mirror, 0.9f}}, 50, 64, 64));
  all.push_back(makeCase("wide", {{Count, 1.0f}, {Zoom, 0.1f}}, 50, 128, 24));
  all.push_back(makeCase("viewport_offset", {{Count, 1.0f}, {Zoom, 0.1f}}, 50, 80, 45, 13, 7));
  all.push_back(makeCase("viewport_offset_64_36_folded", {{Count, 1.0f}, {Zoom, 0.1f}, {Mirror, 0.9f}}, 50, 96, 54, 64, 36));
  all.push_back(makeCase("viewport_offset_64_36_rotated",
                         {{Count, 1.0f}, {Zoom, 0.1f}, {Rotation, 0.3f}, {Mirror, 0.3f}, {Trails, 0.5f}}, 50, 96, 54, 64, 36));
  return all;
}

class ModelComparison : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    testgl::context();
    plugin = testgl::loadPlugin().release();
  }
  static void TearDownTestSuite() {
    delete plugin;
    plugin = nullptr;
  }
  static host::PluginLibrary* plugin;
};

host::PluginLibrary* ModelComparison::plugin = nullptr;

TEST_P(ModelComparison, GpuPictureMatchesTheModel) {
  ASSERT_NE(plugin, nullptr);
  const Frame& frame = GetParam().frame;
  const auto gpu = picture::renderOnGpu(*plugin, frame);
  const auto model = picture::renderOnModel(frame);
  ASSERT_EQ(gpu.rgba.size(), model.size());
  EXPECT_EQ(gpu.untouchedOutside, gpu.outsideTotal) << "the draw reached outside the host's viewport";

  const auto result = picture::compare(gpu.rgba, model, tolerance);
  const size_t drawn = drawnPixels(gpu.rgba);
  std::printf("[ figures  ] %-40s max difference %.2e (%.0fx inside), %zu of %zu pixels drawn, max value %.3f\n",
              GetParam().name.c_str(), static_cast<double>(result.maxDifference),
              static_cast<double>(tolerance / std::max(result.maxDifference, 1e-9f)), drawn, result.pixels,
              static_cast<double>(result.maxValue));
  EXPECT_TRUE(result.finite);
  EXPECT_EQ(result.pixelsOverTolerance, 0u) << "max difference " << result.maxDifference;
  if (expectsEmptyPicture(GetParam())) {
    EXPECT_EQ(drawn, 0u);
  } else {
    EXPECT_GT(drawn, 0u) << "the case shows only background, so it compares nothing";
  }
  if (expectsValuesAboveOne(GetParam())) {
    EXPECT_GT(result.maxValue, 1.0f) << "the float target must keep the gradient's values above 1";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ModelComparison, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The clock is computed from the frame count; it used to be a float sum of
// 0.016 steps. Over the first 100 frames the two differ by at most 1e-6 time
// units (a few units in the last place), so the pictures of those frames stay
// what they were, to within the model tolerance. Chaos wobbles the orbit at
// five times the rate of time, so its edges move five times as far for the
// same clock difference: its sets are held to three times the tolerance, still
// less than one 8-bit step. Later frames move: by frame 3600 the float sum had
// fallen 1.3e-3 time units behind.
TEST(EarlyFrames, PicturesStayWhatTheFloatSumClockDrew) {
  auto floatSumClock = [](int frames) {
    float time = 0.0f;
    for (int i = 0; i < frames; ++i) time += 0.016f;
    return time;
  };
  int compared = 0;
  for (const Case& table : cases()) {
    for (int frames : {1, 30, 60, 100}) {
      Frame frame = table.frame;
      frame.frames = frames;
      SCOPED_TRACE(table.name + " at frame " + std::to_string(frames));
      const auto before = picture::renderOnModel(frame, floatSumClock(frames));
      const float allowed = frame.params[Chaos] > 0.0f ? 3.0f * tolerance : tolerance;
      const auto result = picture::compare(picture::renderOnModel(frame), before, allowed);
      EXPECT_EQ(result.pixelsOverTolerance, 0u) << "max difference " << result.maxDifference;
      ++compared;
    }
  }
  EXPECT_GT(compared, 200);
}

}  // namespace
