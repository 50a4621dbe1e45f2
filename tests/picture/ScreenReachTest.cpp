// The screen geometry's pure parts: the folds' preimages, the tile marking,
// the rectangles that cover every tile once, their clip-space corners; and,
// on the CPU model's pixel-to-scene mapping, that every pixel a layer bound
// holds lies in a rectangle of the full program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "plugin/LayerReach.h"
#include "plugin/ParameterTable.h"
#include "plugin/ScreenReach.h"
#include "plugin/ShapeKinds.h"
#include "shadermodel/ShaderModel.h"

namespace {

using Parameters = std::array<float, plugin::parameter::count>;

Parameters defaults() {
  Parameters values{};
  for (uint32_t index = 0; index < plugin::parameter::count; ++index)
    values[index] = plugin::parameterTable[index].defaultValue;
  return values;
}

// The program's folds in float, as the CPU model's mapping applies them
// after the turn (only the folds: the test starts from a scene point).
shadermodel::Vec2 programFolds(shadermodel::Vec2 p, float mirror) {
  shadermodel::Uniforms u;
  u.resolutionX = 2.0f;
  u.resolutionY = 2.0f;
  u.zoomGlobal = (1.0f - 0.2f) / (5.0f - 0.2f);  // a divisor of 1 (within a float step)
  u.rotation = 0.0f;
  u.mirrorMode = mirror;
  // fragCoord = p * res.y + res / 2 gives back p before the zoom.
  return shadermodel::pixelToScene(u, p.x * 2.0f + 1.0f, p.y * 2.0f + 1.0f);
}

TEST(FoldPreimages, EveryPointTheFoldsMapIntoARingLiesInOneOfItsPreimages) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> coordinate(-1.5f, 1.5f);
  for (const float mirror : {0.0f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    int inside = 0;
    for (int round = 0; round < 40; ++round) {
      const double cx = coordinate(random), cy = coordinate(random);
      const double radius = 0.05 + 0.3 * std::fabs(coordinate(random));
      const double inner = round % 2 == 0 ? 0.0 : radius * 0.6;
      plugin::ScreenReach::Disk disks[plugin::ScreenReach::foldCopies];
      const int count = plugin::foldPreimages(mirror, plugin::ScreenReach::Disk{cx, cy, radius, inner}, disks);
      ASSERT_LE(count, plugin::ScreenReach::foldCopies);
      for (int sample = 0; sample < 2000; ++sample) {
        const shadermodel::Vec2 p{coordinate(random), coordinate(random)};
        const shadermodel::Vec2 folded = programFolds(p, mirror);
        // 1e-6: the model's float folds against the exact ones of the preimages.
        const double distance = std::hypot(folded.x - cx, folded.y - cy);
        if (distance >= radius - 1e-6 || distance <= inner + 1e-6) continue;
        ++inside;
        bool covered = false;
        for (int i = 0; i < count && !covered; ++i) {
          const double from = std::hypot(p.x - disks[i].x, p.y - disks[i].y);
          covered = from < disks[i].radius && from > disks[i].inner;
        }
        ASSERT_TRUE(covered) << "mirror " << mirror << ", (" << p.x << ", " << p.y << ") folds into the disk";
      }
    }
    EXPECT_GT(inside, 1000) << "the samples must reach the disks";
  }
}

TEST(FoldPreimages, EachLevelDoublesTheDisksAndADiskOutsideTheFoldsImageHasNone) {
  plugin::ScreenReach::Disk disks[plugin::ScreenReach::foldCopies];
  // A disk well inside the sixteen-way fold's wedge (x >= y, dot(p, k) >= 0,
  // after the shifts) comes from sixteen places.
  EXPECT_EQ(plugin::foldPreimages(0.9f, {0.6, 0.1, 0.05}, disks), 16);
  EXPECT_EQ(plugin::foldPreimages(0.7f, {0.6, 0.1, 0.05}, disks), 8);
  EXPECT_EQ(plugin::foldPreimages(0.5f, {0.6, 0.1, 0.05}, disks), 4);
  EXPECT_EQ(plugin::foldPreimages(0.3f, {0.6, 0.1, 0.05}, disks), 2);
  EXPECT_EQ(plugin::foldPreimages(0.0f, {0.6, 0.1, 0.05}, disks), 1);
  // x = |x| - 0.05 is never below -0.05: a disk beyond has no preimage.
  EXPECT_EQ(plugin::foldPreimages(0.3f, {-0.5, 0.0, 0.1}, disks), 0);
  // Above the diagonal after the swap: none.
  EXPECT_EQ(plugin::foldPreimages(0.7f, {0.0, 0.8, 0.1}, disks), 0);
}

// The tile rectangle's nearest point to the ring's centre lies within the
// radius, and its farthest corner outside the hole.
bool meets(const plugin::ScreenReach::Grid& grid, int row, int column, const plugin::ScreenReach::Disk& disk) {
  const double x0 = grid.originX + column * grid.tileWidth;
  const double x1 = std::min<double>(x0 + grid.tileWidth, grid.originX + grid.width);
  const double y0 = grid.originY + row * grid.tileHeight;
  const double y1 = std::min<double>(y0 + grid.tileHeight, grid.originY + grid.height);
  const double dx = std::max({0.0, x0 - disk.x, disk.x - x1});
  const double dy = std::max({0.0, y0 - disk.y, disk.y - y1});
  const double farX = std::max(std::fabs(x0 - disk.x), std::fabs(x1 - disk.x));
  const double farY = std::max(std::fabs(y0 - disk.y), std::fabs(y1 - disk.y));
  return dx * dx + dy * dy <= disk.radius * disk.radius && farX * farX + farY * farY >= disk.inner * disk.inner;
}

struct GridCase {
  const char* name;
  plugin::ScreenViewport viewport;
};

const GridCase gridCases[] = {
    {"hd", {0, 0, 1920, 1080}},   {"offset_odd", {37, -11, 333, 97}}, {"one_wide", {5, 3, 1, 400}},
    {"one_high", {0, 0, 400, 1}}, {"strip_4096x4", {0, 0, 4096, 4}},  {"huge_8000", {-100, 0, 8000, 5000}},
    {"uhd", {0, 0, 3840, 2160}},
};

class TileGrid : public ::testing::TestWithParam<GridCase> {};

// Whether the tile's closed rectangle comes within the ring's radius (its
// hole left aside): where a slot's bit may be set at all.
bool nears(const plugin::ScreenReach::Grid& grid, int row, int column, const plugin::ScreenReach::Disk& disk) {
  plugin::ScreenReach::Disk filled = disk;
  filled.inner = 0.0;
  filled.radius = disk.radius * (1.0 + 1e-12);
  return meets(grid, row, column, filled);
}

TEST_P(TileGrid, EachTileHoldsTheSlotsWhoseRingsMeetItAndTheRectanglesCoverEachTileOnceWithItsMask) {
  const plugin::ScreenViewport viewport = GetParam().viewport;
  const auto screen = std::make_unique<plugin::ScreenReach>();
  const plugin::ScreenReach::Grid grid = plugin::screenGrid(viewport, plugin::ScreenReach::tileSize);
  ASSERT_LE(grid.columns, plugin::ScreenReach::maxColumns);
  ASSERT_LE(grid.rows, plugin::ScreenReach::maxRows);
  ASSERT_GE(grid.columns * grid.tileWidth, viewport.width);
  ASSERT_GE(grid.rows * grid.tileHeight, viewport.height);

  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 20; ++round) {
    std::vector<plugin::ScreenReach::Disk> disks;
    const int count = 1 + round * 3;
    // A few slots in the first rounds (whole rows of one mask), all twenty later.
    const int slots = std::min(plugin::LayerReach::maxSlots, 1 + round * 2);
    for (int i = 0; i < count; ++i) {
      const double radius = unit(random) * unit(random) * 0.3 * std::max(viewport.width, viewport.height);
      disks.push_back({viewport.x - 50 + unit(random) * (viewport.width + 100),
                       viewport.y - 50 + unit(random) * (viewport.height + 100), radius,
                       i % 2 == 0 ? 0.0 : radius * unit(random), static_cast<int>(random() % slots)});
    }
    const int marked = plugin::markTiles(grid, disks.data(), count, *screen);
    int expectedMarked = 0;
    int expectedPairs = 0;
    std::vector<uint32_t> mask(static_cast<size_t>(grid.columns) * grid.rows);
    for (int row = 0; row < grid.rows; ++row) {
      for (int column = 0; column < grid.columns; ++column) {
        const uint32_t slotsHere = screen->tileSlots(row, column);
        uint32_t meeting = 0;
        uint32_t near = 0;
        for (const auto& disk : disks) {
          if (meets(grid, row, column, disk)) meeting |= 1u << disk.slot;
          if (nears(grid, row, column, disk)) near |= 1u << disk.slot;
        }
        // A slot whose ring meets the tile is in its mask; one whose rings
        // only touch it may go either way; one whose rings stay away is not.
        ASSERT_EQ(slotsHere & meeting, meeting) << "row " << row << " column " << column;
        ASSERT_EQ(slotsHere & ~near, 0u) << "row " << row << " column " << column;
        mask[static_cast<size_t>(row) * grid.columns + column] = slotsHere;
        expectedMarked += slotsHere != 0 ? 1 : 0;
        expectedPairs += __builtin_popcount(slotsHere);
      }
    }
    EXPECT_EQ(marked, expectedMarked);
    EXPECT_EQ(screen->reachedPairs, expectedPairs);

    ASSERT_TRUE(plugin::mergeTiles(grid, *screen));
    // Every pixel of the viewport in exactly one rectangle, of its tile's mask.
    std::vector<int> covered(static_cast<size_t>(grid.columns) * grid.rows, 0);
    int64_t pixels = 0;
    auto cover = [&](const plugin::ScreenRectangle& r, uint32_t expectedMask) {
      ASSERT_LT(r.x0, r.x1);
      ASSERT_LT(r.y0, r.y1);
      ASSERT_EQ((r.x0 - viewport.x) % grid.tileWidth, 0);
      ASSERT_EQ((r.y0 - viewport.y) % grid.tileHeight, 0);
      pixels += static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0);
      // The tiles of the rectangle, each at its lower-left pixel.
      for (int y = r.y0; y < r.y1; y += grid.tileHeight) {
        for (int x = r.x0; x < r.x1; x += grid.tileWidth) {
          const size_t tile = static_cast<size_t>((y - viewport.y) / grid.tileHeight) * grid.columns +
                              (x - viewport.x) / grid.tileWidth;
          ++covered[tile];
          ASSERT_EQ(mask[tile], expectedMask);
        }
      }
    };
    for (int i = 0; i < screen->drawnCount; ++i) {
      ASSERT_NE(screen->slotMasks[i], 0u) << "a rectangle of the full program reached by no slot";
      cover(screen->rectangles[i], screen->slotMasks[i]);
    }
    for (int i = 0; i < screen->backgroundCount; ++i) cover(screen->background()[i], 0u);
    EXPECT_EQ(pixels, static_cast<int64_t>(viewport.width) * viewport.height);
    for (const int times : covered) ASSERT_EQ(times, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Viewports, TileGrid, ::testing::ValuesIn(gridCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectangleVertices, TheViewportsEdgesAreExactlyMinusOneAndOneAndEachVertexCarriesItsMask) {
  const plugin::ScreenViewport viewport{37, -11, 333, 97};
  const plugin::ScreenRectangle rectangles[2] = {{37, -11, 370, 86}, {53, -11, 370, 21}};
  const uint32_t masks[2] = {0x80001u, 0x4u};
  for (const plugin::ClipOrigin origin : {plugin::ClipOrigin::LowerLeft, plugin::ClipOrigin::UpperLeft}) {
    plugin::RectangleVertex corners[12];
    plugin::rectangleVertices(rectangles, masks, 2, viewport, origin, corners);
    for (int i = 0; i < 6; ++i) {
      EXPECT_TRUE(corners[i].x == -1.0f || corners[i].x == 1.0f) << corners[i].x;
      EXPECT_TRUE(corners[i].y == -1.0f || corners[i].y == 1.0f) << corners[i].y;
    }
    for (int i = 0; i < 12; ++i) EXPECT_EQ(corners[i].slotMask, masks[i / 6]) << "vertex " << i;
    // A tile edge inside: (53 - 37) / 333 * 2 - 1; the rows (21 + 11) / 97 * 2
    // from the bottom edge, which is clip y -1 for a lower-left origin and 1
    // for an upper-left one.
    EXPECT_FLOAT_EQ(corners[6].x, static_cast<float>(16.0 / 333.0 * 2.0 - 1.0));
    const float bottom = origin == plugin::ClipOrigin::LowerLeft ? -1.0f : 1.0f;
    EXPECT_EQ(corners[6].y, bottom);
    EXPECT_FLOAT_EQ(corners[8].y,
                    static_cast<float>(bottom + (origin == plugin::ClipOrigin::LowerLeft ? 1 : -1) * 64.0 / 97.0));
  }
  plugin::RectangleVertex background[6];
  plugin::rectangleVertices(rectangles, nullptr, 1, viewport, plugin::ClipOrigin::LowerLeft, background);
  for (const plugin::RectangleVertex& vertex : background) EXPECT_EQ(vertex.slotMask, 0u);
}

// --- The frame's plan, held against the CPU model's mapping ---------------

struct PlanCase {
  std::string name;
  Parameters params;
  float time;
  plugin::ScreenViewport viewport;
};

std::vector<PlanCase> planCases() {
  std::vector<PlanCase> all;
  const plugin::ScreenViewport small{0, 0, 320, 180};
  all.push_back({"defaults", defaults(), 1.6f, small});
  for (const float mirror : {0.21f, 0.41f, 0.61f, 0.81f, 1.0f}) {
    Parameters p = defaults();
    p[plugin::parameter::Mirror] = mirror;
    all.push_back({"mirror_" + std::to_string(static_cast<int>(mirror * 100)), p, 7.3f, small});
  }
  const std::pair<const char*, float> turns[] = {{"0_01", 0.01f},
                                                 {"above_0_01", std::nextafter(0.01f, 1.0f)},
                                                 {"minus_0_0101", -0.0101f},
                                                 {"0_37", 0.37f},
                                                 {"3", 3.0f}};
  for (const auto& turn : turns) {
    Parameters p = defaults();
    p[plugin::parameter::Rotation] = turn.second;
    p[plugin::parameter::Mirror] = 0.5f;
    p[plugin::parameter::BaseSize] = 0.1f;
    all.push_back({std::string("turn_") + turn.first, p, 3.1f, small});
  }
  for (const float zoom : {0.0f, 0.3f, 1.0f, 1.6f}) {
    Parameters p = defaults();
    p[plugin::parameter::Zoom] = zoom;
    p[plugin::parameter::Trails] = 0.5f;
    p[plugin::parameter::BaseSize] = 0.02f;
    p[plugin::parameter::ShapeCount] = 0.2f;
    all.push_back({"zoom_" + std::to_string(zoom), p, 11.0f, small});
  }
  Parameters offset = defaults();
  offset[plugin::parameter::ShapeCount] = 0.1f;
  offset[plugin::parameter::BaseSize] = 0.05f;
  all.push_back({"offset_odd_viewport", offset, 2.0f, {13, 7, 123, 71}});
  Parameters strip = offset;
  strip[plugin::parameter::Zoom] = 1.0f;
  strip[plugin::parameter::BaseSize] = 1.0f;
  all.push_back({"strip_4096x4", strip, 2.0f, {-1700, 0, 4096, 4}});
  all.push_back({"one_wide", offset, 2.0f, {3, 0, 1, 300}});
  return all;
}

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

class FramePlan : public ::testing::TestWithParam<PlanCase> {};

// Over every pixel of the case's viewport, as the CPU model maps it: a pixel
// some slot's bounds hold (with trails, one of its layers' too) lies in one
// rectangle of the full program, whose mask has every such slot; every pixel
// lies in exactly one rectangle. Answers how many pixels some bound holds.
int checkEveryReachedPixel(const PlanCase& c, const plugin::LayerReach& reach, const plugin::ScreenReach& plan) {
  const plugin::ScreenReach* screen = &plan;
  auto uniforms = shadermodel::makeUniforms(c.time, static_cast<float>(c.viewport.width),
                                            static_cast<float>(c.viewport.height), c.params);
  uniforms.viewportOriginX = static_cast<float>(c.viewport.x);
  uniforms.viewportOriginY = static_cast<float>(c.viewport.y);
  int reached = 0;
  for (int y = c.viewport.y; y < c.viewport.y + c.viewport.height; ++y) {
    for (int x = c.viewport.x; x < c.viewport.x + c.viewport.width; ++x) {
      const shadermodel::Vec2 p = shadermodel::pixelToScene(uniforms, x + 0.5f, y + 0.5f);
      // As the program tests them: the slot's bound, and with trails one of its layers'.
      uint32_t holding = 0;
      for (int slot = 0; slot < reach.slotCount; ++slot) {
        bool holds = plugin::reachHolds(reach.slotBounds[slot], p.x, p.y);
        if (holds && reach.layersPerSlot > 1) {
          bool layer = false;
          for (int t = 0; t < plugin::LayerReach::maxLayersPerSlot; ++t)
            layer = layer ||
                    plugin::reachHolds(reach.layerBounds[plugin::LayerReach::maxLayersPerSlot * slot + t], p.x, p.y);
          holds = layer;
        }
        if (holds) holding |= 1u << slot;
      }
      const bool holds = holding != 0;
      int inRectangles = 0;
      for (int i = 0; i < screen->drawnCount; ++i) {
        const plugin::ScreenRectangle& r = screen->rectangles[i];
        if (!(x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1)) continue;
        ++inRectangles;
        // Every slot whose bounds hold the pixel is tested there.
        EXPECT_EQ(screen->slotMasks[i] & holding, holding) << "pixel " << x << ", " << y;
      }
      for (int i = 0; i < screen->backgroundCount; ++i) {
        const plugin::ScreenRectangle& r = screen->background()[i];
        inRectangles += (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) ? 2 : 0;
      }
      EXPECT_TRUE(inRectangles == 1 || inRectangles == 2) << "pixel " << x << ", " << y << " drawn " << inRectangles;
      if (holds) {
        ++reached;
        EXPECT_EQ(inRectangles, 1) << "pixel " << x << ", " << y << " is reached but drawn as background";
      }
      if (::testing::Test::HasFailure()) return reached;
    }
  }
  return reached;
}

TEST_P(FramePlan, EveryPixelABoundHoldsLiesInARectangleOfTheFullProgramWhoseMaskHasTheSlot) {
  const PlanCase& c = GetParam();
  plugin::LayerReach reach;
  plugin::computeLayerReach(c.params.data(), c.time, reach);
  const auto screen = std::make_unique<plugin::ScreenReach>();
  plugin::computeScreenReach(c.params.data(), reach, c.viewport, *screen);
  ASSERT_FALSE(screen->oneQuad) << "the case must be drawn in rectangles: " << screen->markedTiles << " of "
                                << screen->tiles << " tiles marked, " << screen->diskCount << " disks";
  EXPECT_GT(checkEveryReachedPixel(c, reach, *screen), 0) << "the case must reach some pixel";
  EXPECT_GT(screen->backgroundCount, 0) << "the case must leave some background";
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePlan, ::testing::ValuesIn(planCases()), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(FramePlanFallback, OneQuadWhereASlotReachesEverywhereOrTheBoundsCoverTheScreen) {
  const auto screen = std::make_unique<plugin::ScreenReach>();
  plugin::LayerReach reach;
  auto plan = [&](const std::vector<std::pair<uint32_t, float>>& values, float time = 1.0f) {
    Parameters p = defaults();
    for (const auto& value : values) p[value.first] = value.second;
    plugin::computeLayerReach(p.data(), time, reach);
    plugin::computeScreenReach(p.data(), reach, plugin::ScreenViewport{0, 0, 1920, 1080}, *screen);
  };
  // A slot drawn everywhere: a base size beyond the bounds' range.
  plan({{plugin::parameter::BaseSize, 10.0f}});
  ASSERT_NE(reach.slotsAlwaysDrawn, 0u);
  EXPECT_TRUE(screen->oneQuad);
  // The sixteen-way fold, every slot, large filled hearts: nearly everything reached.
  plan({{plugin::parameter::ShapeCount, 1.0f},
        {plugin::parameter::Mirror, 0.9f},
        {plugin::parameter::BaseSize, 1.0f},
        {plugin::parameter::ShapeMode, plugin::shapekind::sliderValue(plugin::shapekind::indexNamed("heart"))},
        {plugin::parameter::FillMode, 1.0f}});
  ASSERT_EQ(reach.slotsAlwaysDrawn, 0u);
  EXPECT_TRUE(screen->oneQuad);
  // Nearly every tile reached, each by nearly every slot: three large circles.
  plan({{plugin::parameter::ShapeCount, 0.06f},
        {plugin::parameter::BaseSize, 2.0f},
        {plugin::parameter::Zoom, 0.6f},
        {plugin::parameter::ShapeMode, plugin::shapekind::sliderValue(plugin::shapekind::indexNamed("circle"))},
        {plugin::parameter::FillMode, 1.0f}},
       0.32f);
  ASSERT_EQ(reach.slotsAlwaysDrawn, 0u);
  EXPECT_GT(screen->markedTiles, 0) << "decided on the marked tiles, not before";
  EXPECT_GT(screen->reachedPairs, plugin::ScreenReach::maskedPairShare * screen->tiles * reach.slotCount);
  EXPECT_TRUE(screen->oneQuad);
  // No slot passes the count gate: the background alone, in one rectangle.
  plan({{plugin::parameter::ShapeCount, -1.0f}});
  EXPECT_FALSE(screen->oneQuad);
  EXPECT_EQ(screen->drawnCount, 0);
  EXPECT_EQ(screen->backgroundCount, 1);
}

// Filled hearts: nearly every tile reached, but each slot reaches few of
// them. Drawn in rectangles of coarse tiles, a few dozen, whose masks leave
// slots out; every pixel a bound holds still in a rectangle with its slots.
TEST(FramePlanCoarse, NearlyEverythingReachedByFewSlotsEachIsDrawnInCoarseRectangles) {
  Parameters p = defaults();
  p[plugin::parameter::ShapeMode] = plugin::shapekind::sliderValue(plugin::shapekind::indexNamed("heart"));
  p[plugin::parameter::FillMode] = 1.0f;
  // 1920 x 1080 at three clocks: 15 x 9 tiles of 128 pixels; 3840 x 2160:
  // 16 x 9 of 240, a ninth of the height.
  struct Size {
    int width, height, tile;
    float time;
  };
  for (const Size size : {Size{1920, 1080, 128, 0.32f}, Size{1920, 1080, 128, 1.6f}, Size{1920, 1080, 128, 4.8f},
                          Size{3840, 2160, 240, 1.6f}}) {
    SCOPED_TRACE(std::to_string(size.width) + " at " + std::to_string(size.time));
    const PlanCase c{"hearts_filled", p, size.time, {0, 0, size.width, size.height}};
    plugin::LayerReach reach;
    plugin::computeLayerReach(c.params.data(), c.time, reach);
    const auto screen = std::make_unique<plugin::ScreenReach>();
    plugin::computeScreenReach(c.params.data(), reach, c.viewport, *screen);
    ASSERT_FALSE(screen->oneQuad);
    // Merged on the coarse grid, nearly all of its tiles reached.
    const int coarseTile = size.tile;
    EXPECT_EQ(screen->tiles, ((size.width + coarseTile - 1) / coarseTile) * 9);
    EXPECT_GT(screen->markedTiles, plugin::ScreenReach::oneQuadShare * screen->tiles);
    EXPECT_LE(screen->reachedPairs, plugin::ScreenReach::maskedPairShare * screen->tiles * reach.slotCount);
    const uint32_t gated = (1u << reach.slotCount) - 1u;
    int partial = 0;
    for (int i = 0; i < screen->drawnCount; ++i) {
      const plugin::ScreenRectangle& r = screen->rectangles[i];
      EXPECT_EQ(r.x0 % coarseTile, 0);
      EXPECT_EQ(r.y0 % coarseTile, 0);
      EXPECT_TRUE(r.x1 % coarseTile == 0 || r.x1 == size.width) << r.x1;
      EXPECT_TRUE(r.y1 % coarseTile == 0 || r.y1 == size.height) << r.y1;
      partial += (screen->slotMasks[i] & gated) != gated ? 1 : 0;
    }
    EXPECT_GE(screen->drawnCount, 10);
    EXPECT_LE(screen->drawnCount + screen->backgroundCount, 80);
    EXPECT_GT(partial * 2, screen->drawnCount) << "most masks leave slots out";
    EXPECT_GT(checkEveryReachedPixel(c, reach, *screen), size.width * size.height / 2);
  }
}

}  // namespace
