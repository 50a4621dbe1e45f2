// The screen region of a frame's layer bounds (why it holds: ScreenReach.h).
#include "plugin/ScreenReach.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugin/ParameterTable.h"
#include "plugin/SliderSteps.h"

namespace plugin {

namespace {

using namespace parameter;

// A float constant of the program, as the program holds it.
constexpr double programFloat(float value) { return value; }

// As in LayerReach.cpp: a value from a few float operations lies within this
// fraction of the magnitudes that went into it.
constexpr double rounding = 0x1p-21;

// The fold vector of the program's fourth level, as its floats hold it.
constexpr double foldX = programFloat(0.38268f);
constexpr double foldY = programFloat(-0.92388f);
constexpr double foldShift = programFloat(0.05f);

// One pixel, beyond the figures of foldedError (ScreenReach.h, step 4).
constexpr double pixelMargin = 1.0;

// How the frame maps a pixel to the scene before the folds.
struct SceneMapping {
  double scale;  // window pixels a scene unit: zoom * res.y (signed)
  double centreX, centreY;
  bool turned;
  double cosine, sine;  // the turn by -angle, which takes the scene back
  double foldedError;   // ScreenReach.h, step 2, without the bound's own terms
};

// False where the turn's error is not known: beyond the trigonometry limit.
bool sceneMapping(const float* params, const ScreenViewport& viewport, SceneMapping& mapping) {
  const double height = viewport.height;
  const double zoomValue = params[Zoom];
  const double zoom = programFloat(0.2f) + (programFloat(5.0f) - programFloat(0.2f)) * zoomValue;
  // LayerReach's range guard keeps |zoom| >= 1e-3 for every frame with bounds.
  if (!(std::fabs(zoom) >= 1e-3)) return false;
  mapping.scale = zoom * height;
  mapping.centreX = viewport.x + 0.5 * viewport.width;
  mapping.centreY = viewport.y + 0.5 * height;

  // |p| before the zoom is at most the half diagonal over the height; the
  // folds move it by at most |(0.1, 0.1)|.
  const double magnitude = std::hypot(0.5 * viewport.width, 0.5 * height) / height / std::fabs(zoom) + 0.15;
  // The division by res.y and by the zoom, and the zoom's own rounding
  // (mix(0.2, 5.0, zoomGlobal) in any order of its terms).
  const double zoomError =
      (programFloat(0.2f) + 5.0 * std::fabs(zoomValue) + std::fabs(zoom)) * rounding / std::fabs(zoom);
  double error = magnitude * (zoomError + 4.0 * rounding);

  mapping.turned = std::fabs(params[Rotation]) > 0.01f;
  mapping.cosine = 1.0;
  mapping.sine = 0.0;
  if (mapping.turned) {
    const double angle = static_cast<double>(params[Rotation]) * programFloat(6.28318530718f);
    if (!(std::fabs(angle) <= layerReachTrigLimit)) return false;
    mapping.cosine = std::cos(angle);
    mapping.sine = -std::sin(angle);
    // The angle's rounding and the program's sin and cos (LayerReach.h), in
    // both terms of each rotated coordinate, and their rounding.
    const double trig = std::fabs(angle) * (layerReachArgumentError + rounding) + layerReachValueError;
    error += magnitude * (2.0 * 1.4142135623730951 * trig + 2.0 * rounding);
  }
  // Each shift and the reflection: a few roundings of |p| and 0.1.
  error += (magnitude + 0.1) * 8.0 * rounding;
  mapping.foldedError = error;
  return true;
}

// The ring of a bound (centre, squared inner and outer radius) in the folded
// scene, widened by the errors of ScreenReach.h step 2: the mapping's and the
// program's q = p - c and r2 = dot(q, q) (relative to |p| + |c| and r2).
bool boundRing(const float* bound, const SceneMapping& mapping, ScreenReach::Disk& ring) {
  if (!(bound[3] > 0.0f)) return false;  // holds no point
  ring.x = bound[0];
  ring.y = bound[1];
  ring.inner = 0.0;
  const double outer = std::sqrt(static_cast<double>(bound[3]));
  const double inner = std::sqrt(std::max(0.0, static_cast<double>(bound[2])));
  const double error = mapping.foldedError + (std::hypot(ring.x, ring.y) + outer) * 4.0 * rounding;
  ring.radius = outer * (1.0 + 4.0 * rounding) + error;
  ring.inner = std::max(0.0, inner * (1.0 - 4.0 * rounding) - error);
  return true;
}

void addInScreen(const SceneMapping& mapping, const ScreenReach::Disk* folded, int count,
                 const ScreenReachOptions& options, ScreenReach& screen) {
  const double scale = std::fabs(mapping.scale);
  for (int i = 0; i < count; ++i) {
    const double x = folded[i].x * mapping.cosine - folded[i].y * mapping.sine;
    const double y = folded[i].x * mapping.sine + folded[i].y * mapping.cosine;
    ScreenReach::Disk& disk = screen.disks[screen.diskCount++];
    disk.slot = folded[i].slot;
    disk.x = mapping.centreX + mapping.scale * x;
    disk.y = mapping.centreY + mapping.scale * y;
    const double margin = options.margins ? pixelMargin : 0.0;
    disk.radius = folded[i].radius * options.diskScale * scale + margin;
    // A hole only where it is larger than the margin (the shrunk test build keeps none).
    disk.inner = options.margins ? std::max(0.0, folded[i].inner * scale - margin) : 0.0;
  }
}

// The disks of one slot: its one bound, or with trails its layers'
// bounds when they cover less than the slot's.
void addSlot(const LayerReach& reach, int slot, float mirror, const SceneMapping& mapping,
             const ScreenReachOptions& options, ScreenReach& screen) {
  ScreenReach::Disk folded[ScreenReach::foldCopies];
  ScreenReach::Disk ring;
  const float* slotBound = reach.slotBounds[slot];
  if (!boundRing(slotBound, mapping, ring)) return;
  ring.slot = slot;
  if (reach.layersPerSlot > 1) {
    double layerArea = 0.0;
    const float* layers = reach.layerBounds[LayerReach::maxLayersPerSlot * slot];
    for (int layer = 0; layer < LayerReach::maxLayersPerSlot; ++layer) {
      const float* bound = layers + 4 * layer;
      if (bound[3] > 0.0f) layerArea += bound[3];
    }
    if (layerArea < slotBound[3]) {
      for (int layer = 0; layer < LayerReach::maxLayersPerSlot; ++layer) {
        ScreenReach::Disk layerRing;
        if (!boundRing(layers + 4 * layer, mapping, layerRing)) continue;
        layerRing.slot = slot;
        addInScreen(mapping, folded, foldPreimages(mirror, layerRing, folded), options, screen);
      }
      return;
    }
  }
  addInScreen(mapping, folded, foldPreimages(mirror, ring, folded), options, screen);
}

// Whether a ring holds the whole viewport: every corner within its radius,
// and its hole outside.
bool holdsViewport(const ScreenReach::Disk& disk, const ScreenViewport& viewport) {
  const double left = viewport.x, right = viewport.x + viewport.width;
  const double bottom = viewport.y, top = viewport.y + viewport.height;
  const double dx = std::max(std::fabs(left - disk.x), std::fabs(right - disk.x));
  const double dy = std::max(std::fabs(bottom - disk.y), std::fabs(top - disk.y));
  const double nearX = std::max({0.0, left - disk.x, disk.x - right});
  const double nearY = std::max({0.0, bottom - disk.y, disk.y - top});
  return dx * dx + dy * dy < disk.radius * disk.radius && nearX * nearX + nearY * nearY >= disk.inner * disk.inner;
}

// The tile at `position` tiles from the grid's start, clamped to [0, count).
int tileIndex(double position, int count) {
  return static_cast<int>(std::clamp(std::floor(position), 0.0, static_cast<double>(count - 1)));
}

int setBits(uint64_t bits) { return __builtin_popcountll(bits); }
int lowestBit(uint64_t bits) { return __builtin_ctzll(bits); }  // bits != 0

// Sets columns [first, last] of a row's bitset.
void setColumns(uint64_t* words, int first, int last) {
  for (int word = first >> 6; word <= last >> 6; ++word) {
    const int lo = std::max(first - 64 * word, 0);
    const int hi = std::min(last - 64 * word, 63);
    const uint64_t upTo = hi == 63 ? ~uint64_t{0} : (uint64_t{1} << (hi + 1)) - 1;
    words[word] |= upTo & ~((uint64_t{1} << lo) - 1);
  }
}

int rowWordsOf(const ScreenReach::Grid& grid) { return (grid.columns + 63) / 64; }

}  // namespace

uint32_t ScreenReach::tileSlots(int row, int column) const {
  uint32_t mask = 0;
  for (int slot = 0; slot < slotsMarked; ++slot)
    mask |= static_cast<uint32_t>((slotRows[slot][row][column >> 6] >> (column & 63)) & 1u) << slot;
  return mask;
}

int foldPreimages(float mirror, const ScreenReach::Disk& ring, ScreenReach::Disk* out) {
  int count = 1;
  out[0] = ring;
  // One level undone: each ring taken back over the level's shift, dropped
  // where it misses the fold's image, and its mirror image added.
  auto undo = [&](double shift, auto missesImage, auto mirrored) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
      ScreenReach::Disk disk = out[i];
      disk.x += shift;
      disk.y += shift;
      if (!missesImage(disk)) out[kept++] = disk;
    }
    count = kept;
    for (int i = 0; i < kept; ++i) out[count++] = mirrored(out[i]);
  };
  // The levels from the last to the first.
  if (plugin::mirror::foldOn(mirror, 4)) {
    const double lengthSquared = foldX * foldX + foldY * foldY;
    const double stretch = 1.0 / std::fabs(1.0 - 2.0 * lengthSquared);
    const double inverse = 2.0 / (1.0 - 2.0 * lengthSquared);  // M^-1 = I + inverse * k k^T
    undo(
        0.0,
        [&](const ScreenReach::Disk& d) { return (d.x * foldX + d.y * foldY) / std::sqrt(lengthSquared) < -d.radius; },
        [&](const ScreenReach::Disk& d) {
          const double along = d.x * foldX + d.y * foldY;
          // The inverse stretches along k only: a hole keeps its radius.
          return ScreenReach::Disk{d.x + inverse * along * foldX, d.y + inverse * along * foldY, d.radius * stretch,
                                   d.inner, d.slot};
        });
  }
  if (plugin::mirror::foldOn(mirror, 3)) {
    undo(
        0.0, [](const ScreenReach::Disk& d) { return (d.x - d.y) * 0.7071067811865476 < -d.radius; },
        [](const ScreenReach::Disk& d) {
          return ScreenReach::Disk{d.y, d.x, d.radius, d.inner, d.slot};
        });
  }
  if (plugin::mirror::foldOn(mirror, 2)) {
    undo(
        foldShift, [](const ScreenReach::Disk& d) { return d.y < -d.radius; },
        [](const ScreenReach::Disk& d) {
          return ScreenReach::Disk{d.x, -d.y, d.radius, d.inner, d.slot};
        });
  }
  if (plugin::mirror::foldOn(mirror, 1)) {
    undo(
        foldShift, [](const ScreenReach::Disk& d) { return d.x < -d.radius; },
        [](const ScreenReach::Disk& d) {
          return ScreenReach::Disk{-d.x, d.y, d.radius, d.inner, d.slot};
        });
  }
  return count;
}

ScreenReach::Grid screenGrid(const ScreenViewport& viewport, int tileSize) {
  ScreenReach::Grid grid;
  grid.originX = viewport.x;
  grid.originY = viewport.y;
  grid.width = viewport.width;
  grid.height = viewport.height;
  grid.tileWidth = std::max(tileSize, (viewport.width + ScreenReach::maxColumns - 1) / ScreenReach::maxColumns);
  grid.tileHeight = std::max(tileSize, (viewport.height + ScreenReach::maxRows - 1) / ScreenReach::maxRows);
  grid.columns = (viewport.width + grid.tileWidth - 1) / grid.tileWidth;
  grid.rows = (viewport.height + grid.tileHeight - 1) / grid.tileHeight;
  return grid;
}

int markTiles(const ScreenReach::Grid& grid, const ScreenReach::Disk* disks, int diskCount, ScreenReach& screen) {
  screen.slotsMarked = 0;
  for (int i = 0; i < diskCount; ++i) screen.slotsMarked = std::max(screen.slotsMarked, disks[i].slot + 1);
  const int words = rowWordsOf(grid);
  for (int slot = 0; slot < screen.slotsMarked; ++slot)
    for (int row = 0; row < grid.rows; ++row) std::memset(screen.slotRows[slot][row], 0, sizeof(uint64_t) * words);
  const double tileWidth = grid.tileWidth;
  const double tileHeight = grid.tileHeight;
  const double right = grid.originX + grid.width;
  const double top = grid.originY + grid.height;
  // Each ring sets, row by row, the columns it meets in its slot's bitset,
  // less those wholly inside its hole: rings times rows, not times tiles.
  for (int i = 0; i < diskCount; ++i) {
    const ScreenReach::Disk& disk = disks[i];
    if (!(disk.radius > 0.0)) continue;
    if (disk.y + disk.radius < grid.originY || disk.y - disk.radius > top) continue;
    if (disk.x + disk.radius < grid.originX || disk.x - disk.radius > right) continue;
    const int firstRow = tileIndex((disk.y - disk.radius - grid.originY) / tileHeight, grid.rows);
    const int lastRow = tileIndex((disk.y + disk.radius - grid.originY) / tileHeight, grid.rows);
    for (int row = firstRow; row <= lastRow; ++row) {
      const double bottom = grid.originY + row * tileHeight;
      const double rowTop = std::min(bottom + tileHeight, top);
      const double dy = std::max({0.0, bottom - disk.y, disk.y - rowTop});
      if (dy > disk.radius) continue;
      const double half = std::sqrt(disk.radius * disk.radius - dy * dy);
      const double left = disk.x - half - grid.originX;
      const double rightEnd = disk.x + half - grid.originX;
      if (rightEnd < 0.0 || left > grid.width) continue;
      const int first = tileIndex(left / tileWidth, grid.columns);
      const int last = tileIndex(rightEnd / tileWidth, grid.columns);
      uint64_t* bits = screen.slotRows[disk.slot][row];
      // The tiles of the row wholly inside the ring's hole: their columns
      // between where the hole spans the whole band.
      const double far = std::max(std::fabs(bottom - disk.y), std::fabs(rowTop - disk.y));
      if (far < disk.inner) {
        const double hole = std::sqrt(disk.inner * disk.inner - far * far);
        const double holeFirst = std::ceil((disk.x - hole - grid.originX) / tileWidth);
        const double holeLast = std::floor((disk.x + hole - grid.originX) / tileWidth) - 1.0;
        if (holeFirst <= holeLast && holeLast >= first && holeFirst <= last) {
          const int emptyFirst = static_cast<int>(std::max(static_cast<double>(first), holeFirst));
          const int emptyLast = static_cast<int>(std::min(static_cast<double>(last), holeLast));
          if (emptyFirst > first) setColumns(bits, first, emptyFirst - 1);
          if (emptyLast < last) setColumns(bits, emptyLast + 1, last);
          continue;
        }
      }
      setColumns(bits, first, last);
    }
  }
  int marked = 0;
  screen.reachedPairs = 0;
  for (int row = 0; row < grid.rows; ++row) {
    for (int word = 0; word < words; ++word) {
      uint64_t any = 0;
      for (int slot = 0; slot < screen.slotsMarked; ++slot) {
        const uint64_t bits = screen.slotRows[slot][row][word];
        any |= bits;
        screen.reachedPairs += setBits(bits);
      }
      marked += setBits(any);
    }
  }
  return marked;
}

bool mergeTiles(const ScreenReach::Grid& grid, ScreenReach& screen) {
  screen.drawnCount = 0;
  screen.backgroundCount = 0;
  const int words = rowWordsOf(grid);
  int previousCount = 0;
  ScreenReach::Run* previous = screen.runs[0];
  ScreenReach::Run* current = screen.runs[1];
  for (int row = 0; row < grid.rows; ++row) {
    // Where some slot's bit changes along the row: the runs' beginnings.
    uint64_t changes[ScreenReach::rowWords] = {1};
    for (int slot = 0; slot < screen.slotsMarked; ++slot) {
      uint64_t carry = 0;
      for (int word = 0; word < words; ++word) {
        const uint64_t bits = screen.slotRows[slot][row][word];
        changes[word] |= bits ^ ((bits << 1) | carry);
        carry = bits >> 63;
      }
    }
    const int y0 = grid.originY + row * grid.tileHeight;
    const int y1 = grid.originY + std::min((row + 1) * grid.tileHeight, grid.height);
    int count = 0;
    int match = 0;  // runs of the previous row before this one end earlier
    for (int begin = 0; begin < grid.columns;) {
      // The next change after `begin`, or the row's end.
      int end = grid.columns;
      for (int word = (begin + 1) >> 6; word < words; ++word) {
        uint64_t later = changes[word];
        if (word == (begin + 1) >> 6) later &= ~((uint64_t{1} << ((begin + 1) & 63)) - 1);
        if (later != 0) {
          end = std::min(grid.columns, 64 * word + lowestBit(later));
          break;
        }
      }
      uint32_t mask = 0;
      for (int slot = 0; slot < screen.slotsMarked; ++slot)
        mask |= static_cast<uint32_t>((screen.slotRows[slot][row][begin >> 6] >> (begin & 63)) & 1u) << slot;
      ScreenReach::Run run{begin, end, mask, -1};
      while (match < previousCount && previous[match].begin < begin) ++match;
      if (match < previousCount && previous[match].begin == begin && previous[match].end == end &&
          previous[match].slotMask == mask) {
        run.rectangle = previous[match].rectangle;
        screen.rectangles[run.rectangle].y1 = y1;
      } else {
        if (screen.drawnCount + screen.backgroundCount == ScreenReach::maxRectangles) return false;
        if (mask != 0) {
          run.rectangle = screen.drawnCount++;
          screen.slotMasks[run.rectangle] = mask;
        } else {
          run.rectangle = ScreenReach::maxRectangles - ++screen.backgroundCount;
        }
        screen.rectangles[run.rectangle] = {grid.originX + begin * grid.tileWidth, y0,
                                            grid.originX + std::min(end * grid.tileWidth, grid.width), y1};
      }
      current[count++] = run;
      begin = end;
    }
    std::swap(previous, current);
    previousCount = count;
  }
  return true;
}

void rectangleVertices(const ScreenRectangle* rectangles, const uint32_t* masks, int count,
                       const ScreenViewport& viewport, ClipOrigin origin, RectangleVertex* out) {
  const double width = viewport.width;
  const double height = viewport.height;
  for (int i = 0; i < count; ++i) {
    const ScreenRectangle& r = rectangles[i];
    const uint32_t mask = masks != nullptr ? masks[i] : 0u;
    // (x - origin) / size * 2 - 1 is exactly -1 and 1 at the viewport's edges;
    // so is 1 - (y - origin) / size * 2, the rows of an upper-left origin.
    const auto clipY = [&](int y) {
      const double along = (y - viewport.y) / height * 2.0;
      return static_cast<float>(origin == ClipOrigin::UpperLeft ? 1.0 - along : along - 1.0);
    };
    const float x0 = static_cast<float>((r.x0 - viewport.x) / width * 2.0 - 1.0);
    const float x1 = static_cast<float>((r.x1 - viewport.x) / width * 2.0 - 1.0);
    const float y0 = clipY(r.y0);
    const float y1 = clipY(r.y1);
    const RectangleVertex corners[6] = {{x0, y0, mask}, {x1, y0, mask}, {x0, y1, mask},
                                        {x0, y1, mask}, {x1, y0, mask}, {x1, y1, mask}};
    std::memcpy(out + 6 * i, corners, sizeof corners);
  }
}

void computeScreenReach(const float* params, const LayerReach& reach, const ScreenViewport& viewport,
                        ScreenReach& screen, const ScreenReachOptions& options) {
  screen.oneQuad = true;
  screen.drawnCount = screen.backgroundCount = screen.diskCount = 0;
  screen.markedTiles = screen.reachedPairs = screen.tiles = 0;
  if (reach.slotsAlwaysDrawn != 0 || viewport.width < 1 || viewport.height < 1) return;
  SceneMapping mapping;
  if (reach.slotCount > 0 && !sceneMapping(params, viewport, mapping)) return;

  const float mirror = params[Mirror];
  for (int slot = 0; slot < reach.slotCount; ++slot) {
    const int first = screen.diskCount;
    addSlot(reach, slot, mirror, mapping, options, screen);
    // A disk over the whole viewport marks every tile: one quad, known now.
    for (int i = first; i < screen.diskCount; ++i)
      if (holdsViewport(screen.disks[i], viewport)) return;
  }

  const ScreenReach::Grid grid = screenGrid(viewport, std::max(1, options.tileSize));
  const int coarseTile = grid.tileWidth * ScreenReach::coarseFactor;
  // The coarse pass: nearly all of the screen marked on tiles four times
  // larger, and the fine grid is not needed.
  const long fineSpans = static_cast<long>(screen.diskCount) * grid.rows;
  if (fineSpans > ScreenReach::fineSpanBudget) {
    const ScreenReach::Grid coarse = screenGrid(viewport, coarseTile);
    const int coarseMarked = markTiles(coarse, screen.disks, screen.diskCount, screen);
    if (coarseMarked > ScreenReach::coarseOneQuadShare * coarse.columns * coarse.rows) return;
  }

  screen.tiles = grid.columns * grid.rows;
  screen.markedTiles = markTiles(grid, screen.disks, screen.diskCount, screen);
  if (screen.markedTiles > ScreenReach::oneQuadShare * screen.tiles) {
    // Nearly everything marked: in rectangles of coarse tiles where each slot
    // reaches few of them and marking them again costs the thread little.
    if (fineSpans > ScreenReach::coarseMergeSpanBudget) return;
    const int rowsTile = (viewport.height + ScreenReach::coarseMergeRows - 1) / ScreenReach::coarseMergeRows;
    const ScreenReach::Grid coarse = screenGrid(viewport, std::max(coarseTile, rowsTile));
    screen.tiles = coarse.columns * coarse.rows;
    screen.markedTiles = markTiles(coarse, screen.disks, screen.diskCount, screen);
    if (screen.reachedPairs > ScreenReach::maskedPairShare * screen.tiles * screen.slotsMarked) return;
    if (!mergeTiles(coarse, screen)) return;
  } else if (!mergeTiles(grid, screen)) {
    return;
  }
  screen.oneQuad = false;
}

}  // namespace plugin
