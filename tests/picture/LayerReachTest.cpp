// The layer bounds of the cull against the CPU model of the program: no point
// outside a layer's bound has coverage, for every kind in fill and stroke over
// the sizes the bounds are derived for, and for whole frames of random values
// and clocks; outside that range every layer is drawn.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "FloatSumClock.h"
#include "plugin/LayerReach.h"
#include "plugin/ParameterTable.h"
#include "plugin/ShapeKinds.h"
#include "shadermodel/ShaderModel.h"

namespace {

using shadermodel::Uniforms;
using shadermodel::Vec2;

constexpr double pi = 3.14159265358979323846;
// A tenth of the least slack the plug-in adds for the program's rounding.
constexpr double testSlack = 1e-5;

using namespace plugin::parameter;

using Parameters = std::array<float, plugin::parameter::count>;

// The plug-in's declared defaults.
Parameters defaults() {
  Parameters values{};
  for (uint32_t index = 0; index < plugin::parameter::count; ++index)
    values[index] = plugin::parameterTable[index].defaultValue;
  return values;
}

float halfThickOf(float thickness) { return (0.002f + thickness * 0.25f) * 0.5f; }

struct ShapeCase {
  int kind;  // shapekind::count: past the last kind, the program's fallback
  bool fill;
  float thickness;
};

std::string describe(const ShapeCase& c, float size) {
  char text[96];
  std::snprintf(text, sizeof text, "kind %d %s thickness %g size %g", c.kind, c.fill ? "fill" : "stroke",
                static_cast<double>(c.thickness), static_cast<double>(size));
  return text;
}

std::vector<ShapeCase> shapeCases() {
  std::vector<ShapeCase> all;
  for (int kind = 0; kind <= plugin::shapekind::count; ++kind) {
    all.push_back({kind, true, 0.2f});
    for (float thickness : {-0.1f, 0.0f, 0.2f, 1.0f, 3.0f}) all.push_back({kind, false, thickness});
  }
  return all;
}

const float sizes[] = {1e-3f, 0.004f, 0.01f, 0.05f, 0.17f, 0.48f, 0.795f, 1.3f, 2.0f};

class ShapeReachBound : public ::testing::TestWithParam<ShapeCase> {};

// Points on circles about the bound's centre, from `from` to `to`.
template <typename Visit>
void sampleRing(double centreY, double from, double to, int radii, int angles, Visit visit) {
  for (int r = 0; r <= radii; ++r) {
    const double fraction = static_cast<double>(r) / radii;
    const double radius = from + (to - from) * fraction * fraction;
    for (int a = 0; a < angles; ++a) {
      const double angle = 2.0 * pi * (a + 0.5 * (r % 2)) / angles;
      visit(Vec2{static_cast<float>(radius * std::cos(angle)), static_cast<float>(centreY + radius * std::sin(angle))},
            radius);
    }
  }
}

TEST_P(ShapeReachBound, NoCoverageOutsideTheRingAndTheRingIsNotLoose) {
  const ShapeCase& shape = GetParam();
  Uniforms u;
  u.fillMode = shape.fill ? 1.0f : 0.0f;
  u.thickness = shape.thickness;
  for (const float size : sizes) {
    const plugin::ShapeReach reach = plugin::shapeReach(plugin::shapekind::drawnFor(shape.kind), shape.fill,
                                                        halfThickOf(shape.thickness), size, size, testSlack);
    ASSERT_TRUE(reach.bounded) << describe(shape, size);
    ASSERT_GT(reach.outer, reach.inner) << describe(shape, size);
    const auto coverageAt = [&](Vec2 q) {
      return shadermodel::coverage(u, shadermodel::getShapeDist(q, shape.kind, size));
    };
    // The float point may lie a rounding inside the circle it was placed on.
    const double reachOut = reach.outer * (1.0 + 1e-6);
    const double reachIn = reach.inner * (1.0 - 1e-6);
    int outside = 0;
    sampleRing(reach.centreY, reachOut, 3.0 * reach.outer + 0.1, 48, 1440, [&](Vec2 q, double radius) {
      ++outside;
      ASSERT_EQ(coverageAt(q), 0.0f) << describe(shape, size) << " at radius " << radius << " of outer " << reach.outer
                                     << ", point " << q.x << "," << q.y;
    });
    if (reach.inner > 0.0) {
      sampleRing(reach.centreY, 0.0, reachIn, 24, 720, [&](Vec2 q, double radius) {
        ASSERT_EQ(coverageAt(q), 0.0f) << describe(shape, size) << " at radius " << radius << " of inner "
                                       << reach.inner << ", point " << q.x << "," << q.y;
      });
    }
    EXPECT_GT(outside, 0);
    // Tight enough to be worth it: coverage comes near the outer circle (a
    // stroke thinner than nothing draws nothing at all).
    if (!shape.fill && halfThickOf(shape.thickness) + 0.002f <= 0.0f) continue;
    // From the outer circle inwards: the first circle with coverage is the farthest.
    double farthestCovered = 0.0;
    for (int step = 600; step >= 0 && farthestCovered == 0.0; --step) {
      const double radius = reach.outer * (0.4 + 0.6 * step / 600.0);
      for (int a = 0; a < 1440; ++a) {
        const double angle = 2.0 * pi * a / 1440;
        const Vec2 q{static_cast<float>(radius * std::cos(angle)),
                     static_cast<float>(reach.centreY + radius * std::sin(angle))};
        if (coverageAt(q) > 0.0f) {
          farthestCovered = radius;
          break;
        }
      }
    }
    EXPECT_GE(farthestCovered, 0.6 * reach.outer - 0.002) << describe(shape, size) << ": outer " << reach.outer;
  }
}

// A size range: the heart's bound moves with the size, the others grow with it.
TEST_P(ShapeReachBound, HoldsForEverySizeOfARange) {
  const ShapeCase& shape = GetParam();
  Uniforms u;
  u.fillMode = shape.fill ? 1.0f : 0.0f;
  u.thickness = shape.thickness;
  const double sizeLo = 0.12, sizeHi = 0.36;
  const plugin::ShapeReach reach = plugin::shapeReach(plugin::shapekind::drawnFor(shape.kind), shape.fill,
                                                      halfThickOf(shape.thickness), sizeLo, sizeHi, testSlack);
  ASSERT_TRUE(reach.bounded);
  for (int step = 0; step <= 16; ++step) {
    const float size = static_cast<float>(sizeLo + (sizeHi - sizeLo) * step / 16.0);
    const auto check = [&](Vec2 q, double radius) {
      ASSERT_EQ(shadermodel::coverage(u, shadermodel::getShapeDist(q, shape.kind, size)), 0.0f)
          << describe(shape, size) << " at radius " << radius;
    };
    sampleRing(reach.centreY, reach.outer * (1.0 + 1e-6), 2.0 * reach.outer, 16, 720, check);
    if (reach.inner > 0.0) sampleRing(reach.centreY, 0.0, reach.inner * (1.0 - 1e-6), 8, 360, check);
  }
}

INSTANTIATE_TEST_SUITE_P(KindsFillAndStroke, ShapeReachBound, ::testing::ValuesIn(shapeCases()), [](const auto& info) {
  const ShapeCase& c = info.param;
  std::string name = "kind" + std::to_string(c.kind) + (c.fill ? "_fill" : "_stroke");
  if (!c.fill) name += "_thickness" + std::to_string(static_cast<int>(std::lround(c.thickness * 10)));
  for (char& ch : name)
    if (ch == '-') ch = 'm';
  return name;
});

// A kind the table gives no reach for has no bound: its layers are drawn everywhere.
TEST(ShapeReachBound, KindWithoutAReachIsNotBounded) {
  const plugin::shapekind::ShapeKind unknown{"new", "sdNew", plugin::shapekind::Reach::Unknown, 0.0, 0.0, 0.0};
  for (const bool fill : {true, false})
    EXPECT_FALSE(plugin::shapeReach(unknown, fill, 0.01, 0.1, 0.2, testSlack).bounded) << (fill ? "fill" : "stroke");
  EXPECT_TRUE(plugin::shapeReach(plugin::shapekind::kinds[0], true, 0.01, 0.1, 0.2, testSlack).bounded);
}

bool alwaysDrawn(const plugin::LayerReach& reach, int slot) { return ((reach.slotsAlwaysDrawn >> slot) & 1u) != 0; }

bool everySlotDrawnEverywhere(const plugin::LayerReach& reach, int slots) {
  return reach.slotCount == 0 && reach.slotsAlwaysDrawn == (1u << slots) - 1u;
}

// Whole frames of the model: wherever a layer's bound (or its slot's) leaves
// a pixel out, the model's weight of that layer there is exactly 0.
void expectBoundsHoldOverAFrame(const Parameters& params, float time, const std::string& what) {
  constexpr int width = 80, height = 45;
  const Uniforms u = shadermodel::makeUniforms(time, width, height, params);
  plugin::LayerReach reach;
  plugin::computeLayerReach(params.data(), time, reach);
  const int layers = u.trailsAmt > 0.01f ? 5 : 1;
  ASSERT_EQ(reach.layersPerSlot, layers) << what;
  const int slots = shadermodel::slotsDrawn(u.count);
  if (reach.slotCount == 0) {
    // Outside the derived range: every slot that may pass the gate, everywhere.
    ASSERT_GE(static_cast<uint32_t>(reach.slotsAlwaysDrawn), (1u << slots) - 1u) << what;
    return;
  }
  ASSERT_GE(reach.slotCount, slots) << what;
  ASSERT_LE(reach.slotCount, std::min(20, slots + 1)) << what;

  std::vector<Vec2> points;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) points.push_back(shadermodel::pixelToScene(u, x + 0.5f, y + 0.5f));
  for (int slot = 0; slot < reach.slotCount; ++slot) {
    if (alwaysDrawn(reach, slot)) continue;
    const auto motion = shadermodel::slotMotion(u, slot);
    for (int layer = 0; layer < layers; ++layer) {
      const float* bounds = layers == 1 ? reach.slotBounds[slot]
                                        : reach.layerBounds[plugin::LayerReach::maxLayersPerSlot * slot + layer];
      const auto trail = shadermodel::trailLayer(u, motion, layer);
      for (size_t pixel = 0; pixel < points.size(); ++pixel) {
        const Vec2 p = points[pixel];
        // Written out only for a failure's message.
        const auto where = [&] {
          return what + ": slot " + std::to_string(slot) + " layer " + std::to_string(layer) + " pixel " +
                 std::to_string(pixel % width) + "," + std::to_string(pixel / width);
        };
        // The program tests a slot's layers only where the slot's bound holds p.
        if (plugin::reachHolds(bounds, p.x, p.y)) {
          ASSERT_TRUE(plugin::reachHolds(reach.slotBounds[slot], p.x, p.y)) << where();
          continue;
        }
        if (!motion.visible) continue;
        const float d = shadermodel::getShapeDist(Vec2{p.x - trail.center.x, p.y - trail.center.y},
                                                  shadermodel::kindIndex(u.shapeMode), trail.size);
        ASSERT_EQ(shadermodel::coverage(u, d) * trail.fade, 0.0f) << where();
      }
    }
  }
}

TEST(LayerReachFrames, HoldOverRandomValuesAndClocks) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float thresholds[] = {0.0f, 0.01f, 0.0101f, 0.2f, 0.4f, 0.5f, 0.6f, 0.8f, 1.0f};
  const float clocks[] = {0.016f,        1.6f,  floatSumClockAfter(3600), floatSumClockAfter(1000000), 1e6f * 0.016f,
                          1e7f * 0.016f, 4.0e5f};
  for (int round = 0; round < 120; ++round) {
    Parameters params = defaults();
    for (float& value : params) {
      const float pick = unit(random);
      if (pick < 0.55f)
        value = unit(random);
      else if (pick < 0.7f)
        value = thresholds[random() % 9];
      else if (pick < 0.8f)
        value = unit(random) * 3.0f - 1.0f;
    }
    params[Zoom] = std::max(params[Zoom], 0.0f);  // keep most of the scene in the frame
    const float time = clocks[round % 7] + (round >= 7 ? unit(random) * 50.0f : 0.0f);
    expectBoundsHoldOverAFrame(params, time, "round " + std::to_string(round) + " time " + std::to_string(time));
    if (HasFatalFailure()) return;
  }
}

TEST(LayerReachFrames, HoldForEveryKindWithTrailsChaosAndMorph) {
  for (int kind = 0; kind < plugin::shapekind::count; ++kind) {
    for (const float fill : {0.0f, 1.0f}) {
      Parameters params = defaults();
      params[ShapeMode] = plugin::shapekind::sliderValue(kind);
      params[FillMode] = fill;
      params[ShapeCount] = 1.0f;
      params[Trails] = 1.0f;
      params[Chaos] = 0.7f;
      params[Morph] = 1.0f;
      params[Travel] = 0.6f;
      params[Zoom] = 0.0f;
      for (const float time : {0.016f, 33.3f, 16000.0f}) {
        expectBoundsHoldOverAFrame(params, time, "kind " + std::to_string(kind) + " time " + std::to_string(time));
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(LayerReachFrames, LayoutFollowsCountAndTrails) {
  struct Row {
    float count, trails;
    int slots, layersPerSlot;
  };
  const Row rows[] = {{0.0f, 0.0f, 1, 1},     {0.5f, 0.0f, 11, 1},  {1.0f, 0.0f, 20, 1}, {1.0f, 1.0f, 20, 5},
                      {0.25f, 0.0101f, 6, 5}, {0.25f, 0.01f, 6, 1}, {-0.3f, 1.0f, 0, 5}, {1.7f, 0.5f, 20, 5}};
  for (const Row& row : rows) {
    Parameters params = defaults();
    params[ShapeCount] = row.count;
    params[Trails] = row.trails;
    plugin::LayerReach reach;
    plugin::computeLayerReach(params.data(), 1.6f, reach);
    EXPECT_EQ(reach.layersPerSlot, row.layersPerSlot) << "count " << row.count << " trails " << row.trails;
    EXPECT_EQ(reach.slotCount, row.slots) << "count " << row.count << " trails " << row.trails;
    EXPECT_EQ(reach.slotsAlwaysDrawn, 0u) << "count " << row.count << " trails " << row.trails;
  }
}

// The count gate at its thresholds: the slot the program may or may not draw
// is bounded too, and the program decides.
TEST(LayerReachFrames, CountAtAGateThresholdKeepsTheSlotInDoubt) {
  for (int k = 1; k <= 19; ++k) {
    Parameters params = defaults();
    params[ShapeCount] = static_cast<float>(k) / 19.5f;  // 1 + 19.5 * count rounds to k + 1 or next to it
    plugin::LayerReach reach;
    plugin::computeLayerReach(params.data(), 1.6f, reach);
    EXPECT_GE(reach.slotCount, shadermodel::slotsDrawn(params[ShapeCount])) << k;
    EXPECT_LE(reach.slotCount, shadermodel::slotsDrawn(params[ShapeCount]) + 1) << k;
  }
}

// Where the travel phase wraps within a rounding, the program may put the slot
// at the centre or at the rim: it is drawn everywhere that frame.
TEST(LayerReachFrames, SlotAtItsTravelWrapIsDrawnEverywhere) {
  Parameters params = defaults();
  params[Travel] = 1.0f;
  params[Trails] = 1.0f;
  // zFlow = slot / 20 + time / 4 is whole for slot 0 at time 4.
  plugin::LayerReach reach;
  plugin::computeLayerReach(params.data(), 4.0f, reach);
  EXPECT_EQ(reach.slotCount, 11);
  EXPECT_TRUE(alwaysDrawn(reach, 0));
  EXPECT_FALSE(alwaysDrawn(reach, 1));
  EXPECT_EQ(reach.slotBounds[0][3], -1.0f) << "the slot's bound holds no point: it is drawn everywhere anyway";
  plugin::computeLayerReach(params.data(), 4.1f, reach);
  EXPECT_FALSE(alwaysDrawn(reach, 0));
}

TEST(LayerReachFrames, ValuesOutsideTheDerivedRangeDrawEveryLayer) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* what;
    int index;  // -1: the clock
    float value;
  };
  const Row rows[] = {
      {"NaN count", ShapeCount, nan},
      {"NaN hue", ColorA, nan},
      {"infinite colour speed", ColorSpeed, inf},
      {"NaN clock", -1, nan},
      {"infinite clock", -1, inf},
      {"NaN rotation", Rotation, nan},
      {"zoom divisor 0", Zoom, -1.0f / 24.0f},
      {"size beyond 2", BaseSize, 10.0f},
      {"size below 0.001", BaseSize, -0.066f},
      {"thickness 1000", Thickness, 1000.0f},
      {"kind index beyond int", ShapeMode, 1e9f},
      {"clock beyond the sine's range", -1, 2e7f},
      {"colour running to infinity", ColorSpeed, 1e36f},
      {"negative infinite mirror", Mirror, -inf},
  };
  for (const Row& row : rows) {
    Parameters params = defaults();
    float time = 1.6f;
    if (row.index < 0)
      time = row.value;
    else
      params[row.index] = row.value;
    plugin::LayerReach reach;
    plugin::computeLayerReach(params.data(), time, reach);
    // The slots that may pass the gate, or all twenty when the count is not a number.
    EXPECT_TRUE(everySlotDrawnEverywhere(reach, row.index == ShapeCount ? 20 : 11)) << row.what;
  }
  // Just inside: every slot bounded.
  Parameters params = defaults();
  params[BaseSize] = 1.7f;
  plugin::LayerReach reach;
  plugin::computeLayerReach(params.data(), 1.6f, reach);
  EXPECT_EQ(reach.slotCount, 11);
  EXPECT_EQ(reach.slotsAlwaysDrawn, 0u);
}

}  // namespace
