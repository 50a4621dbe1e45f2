// Where on the screen a frame's shapes can draw: the layer bounds of
// LayerReach.h taken back from the folded scene to window pixels, marked on a
// grid of tiles and merged into rectangles. The full program is drawn over
// the marked rectangles, a background program over the rest of the viewport,
// each pixel once; where the bounds cover nearly everything, one quad as
// before.
//
// Why an unmarked pixel is the background in the full program too:
//
// 1. The program draws a slot's layers at a pixel only where the folded scene
//    point p lies in the slot's bound, inner <= r2 = dot(p - c, p - c) < outer
//    (and, with trails, in one of its layers' bounds as well). With no slot
//    drawn everywhere (slotsAlwaysDrawn 0) a pixel where p lies in no bound
//    keeps col = vec3(0, 0, 0.05) and writes (0, 0, 0.05, 1): the background
//    program's colour to the bit. A frame with a slot drawn everywhere draws
//    one quad.
// 2. The program's p is the exact image E(pixel) of the pixel centre under
//    the mapping - (fragCoord - origin - res / 2) / res.y, / zoom, the turn,
//    the folds - within a distance `foldedError` (ScreenReach.cpp sums it:
//    the division and the zoom's rounding relative to |p|, the turn's
//    sin/cos error of the trigonometry model of LayerReach.h times |p|, the
//    rounding of each fold's shift and reflection, and the rounding of the
//    program's own q = p - c and r2). So where the program's test holds,
//    E(pixel) lies in the ring R about c from sqrt(inner) - foldedError to
//    sqrt(outer) + foldedError.
// 3. Each fold maps a half-plane identically and mirrors the other onto it
//    (x = |x|, y = |y|, the swap of x < y, and the reflection along
//    k = (0.38268, -0.92388)). A point the fold maps into R is in R or its
//    mirror image in R: two rings, both kept whether or not R crosses the
//    fold line. An R that misses the fold's image (x >= 0, y >= 0, x >= y,
//    dot(p, k) >= 0) has no preimage. k is not of length one: the program's
//    reflection is M = I - 2 k k^T, whose inverse stretches by
//    1 / |1 - 2 |k|^2| (1.000004) along k and by 1 across it; that ring's
//    outer radius is stretched by the same, its hole kept.
// 4. The turn and the zoom are similarities: rings stay rings, their radii
//    times |zoom| * res.y in pixels. Each ring is widened by one pixel more on
//    both sides, far more than the double arithmetic here can be off; a tile
//    is marked where its closed rectangle meets a ring (is not wholly in its
//    hole and not wholly outside it), and every pixel centre of the tile lies
//    inside that rectangle.
// 5. A pixel of no marked tile is therefore in no bound: the background.
//    Rectangles follow tile edges (whole pixels) and partition the viewport;
//    a pixel centre lies half a pixel from every edge, so each pixel is drawn
//    by exactly one rectangle, whatever the rasteriser's rounding of edges
//    to its sub-pixel grid.
// 6. Slot by slot the same: each slot's rings (its bound's, or with trails
//    its layers') mark the slot's own bitset of tiles, and a rectangle's mask
//    holds the slots that mark its tiles. A slot outside the mask has no
//    pixel of the rectangle where p lies in its bound (with trails, in one of
//    its layers' bounds), so the program's test of it there would find
//    nothing to draw: leaving the test out changes no bit. The drawing loop
//    is the full program's, lowest slot first, so the layers are composited
//    in the same order. A one-quad frame's mask holds every slot.
//
// Where the argument's figures are not known (a turn beyond the trigonometry
// limit) or nothing would be gained (a slot drawn everywhere, more than
// `oneQuadShare` of the tiles marked while each slot reaches most of them,
// more rectangles than the buffer holds), the plan is one quad of the full
// program, as before. Where nearly every tile is marked but each slot reaches
// few of them (filled hearts), the rectangles are merged on tiles
// `coarseFactor` times larger: the background saves little there, the masks
// still spare most slot tests, and the rectangles are a few dozen. The
// argument holds for tiles of any size.
#pragma once

#include <cstdint>

#include "plugin/LayerReach.h"

namespace plugin {

// A rectangle of window pixels, [x0, x1) x [y0, y1).
struct ScreenRectangle {
  int x0, y0, x1, y1;
};

// The host's viewport as glGetIntegerv(GL_VIEWPORT) gives it.
struct ScreenViewport {
  int x, y, width, height;
};

// How a frame's disks are drawn: `diskScale` and `margins` are 1 and true but
// in the test build that shows the identity tests see a missing margin; the
// tile size is ScreenReach::tileSize but where the benchmark compares others.
struct ScreenReachOptions {
  double diskScale = 1.0;
  bool margins = true;
  int tileSize = 32;
};

// One vertex of the full program's and the background's vertex arrays: its
// clip-space position and the slots that can reach its rectangle (bit s for
// slot s), the same at all six vertices of a rectangle, so that the flat
// input reads it whichever vertex provokes.
struct RectangleVertex {
  float x, y;
  uint32_t slotMask;
};

struct ScreenReach {
  // 32 pixels: 8 to 64 give the same frame cost on llvmpipe, 32 the least
  // drawing-thread time (docs/PERFORMANCE.md). Viewports wider or taller
  // than 8192 pixels get wider or taller tiles.
  static constexpr int tileSize = ScreenReachOptions{}.tileSize;
  static constexpr int maxColumns = 256;
  static constexpr int maxRows = 256;
  static constexpr int rowWords = maxColumns / 64;  // a row of tiles as a bitset
  // The mask of the one-quad frame: every slot may reach every pixel.
  static constexpr uint32_t everySlot = ~0u;
  // Where the fine grid would take more row spans than this (disks times
  // rows: a sixteen-way fold of many slots), a first pass marks tiles
  // `coarseFactor` times larger and decides on one quad where nearly all of
  // them are marked (a coarse tile is marked for a corner of a disk, so its
  // share is higher than the fine grid's).
  static constexpr int fineSpanBudget = 8192;
  static constexpr int coarseFactor = 4;
  static constexpr double coarseOneQuadShare = 0.97;
  // More of the tiles than this marked, and the background pass saves
  // little; the rectangles the masks split the screen into, on the usual
  // tiles, cost the drawing thread more than their slot tests save the frame
  // (docs/PERFORMANCE.md). Such a frame is drawn in rectangles of tiles
  // `coarseFactor` times larger where, on those, the (tile, slot) pairs of a
  // slot that reaches the tile are at most `maskedPairShare` of all (tiles
  // times slots), and the fine grid took at most `coarseMergeSpanBudget` row
  // spans (marking twice costs the drawing thread more with more disks);
  // otherwise as one quad. Those tiles are at least a `coarseMergeRows`th of
  // the viewport's height: as many rectangles at 3840x2160 as at 1920x1080.
  static constexpr double oneQuadShare = 0.9;
  static constexpr double maskedPairShare = 0.5;
  static constexpr int coarseMergeSpanBudget = fineSpanBudget / 4;
  static constexpr int coarseMergeRows = 9;
  // Rectangles of both programs together; beyond, one quad.
  static constexpr int maxRectangles = 4096;
  static constexpr int foldCopies = 16;  // four fold levels, each doubling the disks
  static constexpr int maxDisks = LayerReach::maxLayers * foldCopies;

  // A ring: the points within `radius` of the centre and not within `inner`
  // (window pixels, or the folded scene before they are mapped), of slot `slot`.
  struct Disk {
    double x, y, radius;
    double inner = 0.0;
    int slot = 0;
  };
  struct Grid {
    int originX, originY, width, height;  // the viewport
    int tileWidth, tileHeight, columns, rows;
  };
  struct Run {
    int begin, end;  // columns
    uint32_t slotMask;
    int rectangle;  // index into rectangles
  };

  bool oneQuad = true;
  // rectangles[0, drawnCount): the full program's, slotMasks[i] the slots
  // that can reach rectangles[i]; the background's are the last
  // backgroundCount of the array.
  int drawnCount = 0;
  int backgroundCount = 0;
  int diskCount = 0;
  int markedTiles = 0;   // tiles some slot reaches
  int reachedPairs = 0;  // (tile, slot) pairs of a slot that reaches the tile
  int tiles = 0;
  ScreenRectangle rectangles[maxRectangles];
  uint32_t slotMasks[maxRectangles];

  // Working storage, kept so that a frame allocates nothing.
  Disk disks[maxDisks];
  int slotsMarked = 0;  // slotRows holds slots [0, slotsMarked)
  // Bit c of slotRows[s][row] for slot s reaching the tile (row, c).
  uint64_t slotRows[LayerReach::maxSlots][maxRows][rowWords];
  Run runs[2][maxColumns];

  const ScreenRectangle* background() const { return rectangles + (maxRectangles - backgroundCount); }
  // The slots that reach the tile (row, column) of the last marked grid.
  uint32_t tileSlots(int row, int column) const;
};

// The frame's plan from the values and the bounds of the same snapshot, and
// the viewport the frame draws into (width and height at least 1). Allocates
// nothing.
void computeScreenReach(const float* params, const LayerReach& reach, const ScreenViewport& viewport,
                        ScreenReach& screen, const ScreenReachOptions& options = {});

// The tile grid over a viewport for tiles of `tileSize` pixels, widened where
// the viewport needs more than maxColumns or maxRows of them.
ScreenReach::Grid screenGrid(const ScreenViewport& viewport, int tileSize);

// Marks, slot by slot in screen.slotRows, the tiles of `grid` that meet one
// of the slot's rings (a tile wholly inside a ring's hole does not meet it);
// answers how many tiles some slot reaches, and sets screen.reachedPairs.
int markTiles(const ScreenReach::Grid& grid, const ScreenReach::Disk* disks, int diskCount, ScreenReach& screen);

// Merges the tiles of screen.slotRows into rectangles of one slot mask each
// (the background's: no slot) that cover every tile of the grid once; false
// when they do not fit.
bool mergeTiles(const ScreenReach::Grid& grid, ScreenReach& screen);

// The rings a ring of the folded scene comes from before the folds of level
// `mirror` (the program's mirrorMode): written to `out`, their number (at
// most foldCopies).
int foldPreimages(float mirror, const ScreenReach::Disk& ring, ScreenReach::Disk* out);

// Where the window's rows go in clip space: with GL_LOWER_LEFT (OpenGL's),
// clip y -1 is the viewport's bottom row; with GL_UPPER_LEFT (glClipControl,
// a Direct3D-style host) its top row.
enum class ClipOrigin { LowerLeft, UpperLeft };

// Two triangles a rectangle, six vertices in the viewport's clip space (the
// viewport's edges exactly -1 and 1), each with the rectangle's slot mask
// (`masks` null: no slot).
void rectangleVertices(const ScreenRectangle* rectangles, const uint32_t* masks, int count,
                       const ScreenViewport& viewport, ClipOrigin origin, RectangleVertex* out);

}  // namespace plugin
