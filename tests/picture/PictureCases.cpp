/*
 * Builds the named parameter sets for comparing GPU pictures with the model. A row starts as a
 * default Frame, has a few sliders overwritten, then gets its frame count, size and origin, so a
 * slider the row leaves out keeps the Frame's own initial value. The list is built afresh on each
 * call with no shared state; the fill and stroke rows follow the plug-in's table of kinds, while
 * the others are written out by hand. A row's name also serves as its test name, so two names must
 * still differ once their punctuation has turned into underscores.
 */
#include "PictureCases.h"

#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "plugin/ShapeKinds.h"

namespace picture {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Works on a copy, so c.name keeps its punctuation for printing: zoom_0.5 becomes zoom_0_5, and
// rotation_-0.25 becomes rotation__0_25, still distinct from rotation_0_25.
std::string testName(const Case& c) {
  std::string name = c.name;
  // A plain char can be negative, and isalnum is undefined for negative arguments other than EOF,
  // hence the cast.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

namespace {

Case makeCase(std::string name, std::initializer_list<std::pair<Index, float>> values, int frames = 1, int width = 96,
              int height = 54, int originX = 0, int originY = 0) {
  Case result{std::move(name), Frame{}};
  // A repeated index keeps its last value, and nothing is clamped, which the out-of-range rows
  // rely on.
  for (const auto& value : values) result.frame.params[value.first] = value.second;
  result.frame.frames = frames;
  result.frame.width = width;
  result.frame.height = height;
  result.frame.originX = originX;
  result.frame.originY = originY;
  return result;
}

}  // namespace

float kind(int k) { return plugin::shapekind::sliderValue(k); }

std::vector<Case> modelComparisonCases() {
  std::vector<Case> all;
  for (int k = 0; k < plugin::shapekind::count; ++k) {
    const std::string name = plugin::shapekind::kinds[k].name;
    all.push_back(
        makeCase(name + "_fill", {{ShapeMode, kind(k)}, {FillMode, 1.0f}, {ShapeCount, 1.0f}, {Zoom, 0.05f}}, 40));
    all.push_back(
        makeCase(name + "_stroke",
                 {{ShapeMode, kind(k)}, {FillMode, 0.0f}, {ShapeCount, 1.0f}, {Zoom, 0.05f}, {Thickness, 0.1f}}, 40));
  }
  // Palettes: manual, gradient (values above 1 must survive), rainbow drifting with time.
  all.push_back(makeCase("palette_manual", {{PaletteMode, 0.1f}, {ColorA, 0.3f}, {FillMode, 1.0f}}));
  all.push_back(
      makeCase("palette_gradient_fill", {{PaletteMode, 0.3f}, {ColorA, 0.0f}, {FillMode, 1.0f}, {Zoom, 0.5f}}));
  all.push_back(makeCase("palette_gradient_stroke", {{PaletteMode, 0.3f}, {ColorA, 0.6f}, {Thickness, 0.6f}}));
  // Sitting exactly on 0.2 lets this row tell a strict comparison from an inclusive one; nudging
  // the value would lose that.
  all.push_back(makeCase("palette_gradient_at_threshold", {{PaletteMode, 0.2f}, {FillMode, 1.0f}}));
  all.push_back(makeCase("palette_rainbow_at_threshold", {{PaletteMode, 0.4f}, {ColorSpeed, 0.7f}}, 100));
  all.push_back(makeCase("palette_rainbow", {{PaletteMode, 1.0f}, {ColorSpeed, 0.9f}, {ColorA, 0.77f}}, 100));
  // Fold levels, between and exactly at the thresholds.
  for (float mirror : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}) {
    char name[32];
    // One decimal suits steps of 0.1; a value such as 0.31 would print as mirror_0.3 and clash
    // with the row already there.
    std::snprintf(name, sizeof name, "mirror_%.1f", static_cast<double>(mirror));
    all.push_back(makeCase(name, {{Mirror, mirror}, {ShapeCount, 1.0f}, {Zoom, 0.1f}}, 100));
  }
  // Rotation: 0.01 turns nothing, just above does; a quarter turn both ways; a whole turn.
  for (float rotation : {0.01f, 0.0101f, 0.25f, -0.25f, 1.0f}) {
    char name[32];
    // %g keeps up to six significant digits, so 0.0101 stays apart from 0.01, where two fixed
    // decimals would give both the same name.
    std::snprintf(name, sizeof name, "rotation_%g", static_cast<double>(rotation));
    all.push_back(makeCase(name, {{Rotation, rotation}, {ShapeCount, 1.0f}, {Zoom, 0.1f}, {Mirror, 0.5f}}, 100));
  }
  // Zoom divisor 0.2, 1.0, 2.6 and 5.0.
  all.push_back(makeCase("zoom_0", {{Zoom, 0.0f}, {ShapeCount, 1.0f}}));
  all.push_back(makeCase("zoom_one_sixth", {{Zoom, 1.0f / 6.0f}, {ShapeCount, 1.0f}}));
  all.push_back(makeCase("zoom_0.5", {{Zoom, 0.5f}, {ShapeCount, 1.0f}}));
  all.push_back(makeCase("zoom_1", {{Zoom, 1.0f}, {ShapeCount, 1.0f}}));
  // Count: one slot, eleven, twenty.
  all.push_back(makeCase("count_0", {{ShapeCount, 0.0f}, {FillMode, 1.0f}}));
  all.push_back(makeCase("count_0.5", {{ShapeCount, 0.5f}, {Zoom, 0.0f}}));
  all.push_back(makeCase("count_1", {{ShapeCount, 1.0f}, {Zoom, 0.0f}}));
  // Trails: off, just above the threshold, full.
  all.push_back(makeCase("trails_off_at_threshold", {{Trails, 0.01f}, {ShapeCount, 1.0f}, {Zoom, 0.05f}}, 100));
  all.push_back(makeCase("trails_just_on", {{Trails, 0.0101f}, {ShapeCount, 1.0f}, {Zoom, 0.05f}}, 100));
  all.push_back(makeCase("trails_full", {{Trails, 1.0f}, {ShapeCount, 1.0f}, {Zoom, 0.05f}, {FillMode, 1.0f}}, 100));
  all.push_back(
      makeCase("trails_full_stroke_gradient",
               {{Trails, 1.0f}, {ShapeCount, 1.0f}, {Zoom, 0.05f}, {PaletteMode, 0.3f}, {ShapeMode, kind(4)}}, 100));
  // Chaos, morph and travel move the orbit.
  all.push_back(makeCase("chaos", {{Chaos, 0.6f}, {ShapeCount, 1.0f}, {Zoom, 0.05f}}, 100));
  all.push_back(makeCase("morph", {{Morph, 0.8f}, {ShapeCount, 1.0f}, {Zoom, 0.05f}}, 100));
  all.push_back(
      makeCase("chaos_morph_travel_trails",
               {{Chaos, 1.0f}, {Morph, 1.0f}, {Travel, 1.0f}, {Trails, 0.5f}, {ShapeCount, 1.0f}, {Zoom, 0.0f}}, 100));
  all.push_back(makeCase("travel", {{Travel, 1.0f}, {ShapeCount, 1.0f}, {Zoom, 0.0f}}, 100));
  // Clocks of 1, 100 and 3600 frames.
  all.push_back(makeCase("clock_1", {{ShapeCount, 1.0f}, {Travel, 0.5f}, {Zoom, 0.1f}}, 1));
  all.push_back(makeCase("clock_100", {{ShapeCount, 1.0f}, {Travel, 0.5f}, {Zoom, 0.1f}}, 100));
  all.push_back(makeCase("clock_3600", {{ShapeCount, 1.0f}, {Travel, 0.5f}, {Zoom, 0.1f}, {Trails, 0.7f}}, 3600));
  // Values outside 0..1 run through the same formulas.
  all.push_back(makeCase("out_of_range_large", {{BaseSize, 1.7f}, {ShapeCount, 1.7f}, {Zoom, 1.7f}}, 30));
  all.push_back(makeCase("out_of_range_negative",
                         {{BaseSize, -0.03f},
                          {OrbitSpeed, -0.3f},
                          {PaletteMode, -0.3f},
                          {Zoom, 0.9f},
                          {ShapeCount, 1.0f},
                          {FillMode, 1.0f}},
                         30));
  all.push_back(makeCase("shape_mode_1.05_falls_back_to_circle",
                         {{ShapeMode, 1.05f}, {ShapeCount, 1.0f}, {FillMode, 1.0f}}, 30));
  all.push_back(makeCase("count_negative_draws_nothing", {{ShapeCount, -0.3f}}, 30));
  // Aspect ratios, and a viewport that does not start at the window origin.
  all.push_back(makeCase("portrait", {{ShapeCount, 1.0f}, {Zoom, 0.1f}}, 50, 54, 96));
  all.push_back(makeCase("square", {{ShapeCount, 1.0f}, {Zoom, 0.1f}, {Mirror, 0.9f}}, 50, 64, 64));
  all.push_back(makeCase("wide", {{ShapeCount, 1.0f}, {Zoom, 0.1f}}, 50, 128, 24));
  // The numbers after the values are frames, width, height, originX and originY. With an origin of
  // 13, 7 there are pixels to the left of and below the viewport, which an origin of 0, 0 cannot
  // have.
  all.push_back(makeCase("viewport_offset", {{ShapeCount, 1.0f}, {Zoom, 0.1f}}, 50, 80, 45, 13, 7));
  all.push_back(makeCase("viewport_offset_64_36_folded", {{ShapeCount, 1.0f}, {Zoom, 0.1f}, {Mirror, 0.9f}}, 50, 96,
                         54, 64, 36));
  all.push_back(makeCase("viewport_offset_64_36_rotated",
                         {{ShapeCount, 1.0f}, {Zoom, 0.1f}, {Rotation, 0.3f}, {Mirror, 0.3f}, {Trails, 0.5f}}, 50, 96,
                         54, 64, 36));
  return all;
}

}  // namespace picture
