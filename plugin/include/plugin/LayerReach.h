// Where each slot and each slot layer of a frame can draw: computed once per
// frame on the host, so that the fragment program evaluates at each pixel only
// the layers that can cover it.
//
// Why a layer left out changes no pixel:
//
// 1. The program blends every layer over the colour so far:
//    col = mix(col, compCol, alpha * fade), that is col * (1 - w) + compCol * w.
//    With w exactly 0 this is col * 1 + compCol * 0: col to the bit, as long as
//    col and compCol are finite (compCol * 0 is then a zero, and col + 0 is
//    col, no colour being -0). A layer may be left out at a pixel where its
//    coverage alpha is exactly 0 and its colour is finite; col starts as the
//    finite background.
// 2. alpha = 1 - smoothstep(e0, e1, x) is exactly 0 for x >= e1 when e0 < e1
//    (the clamp gives 1, and 1 * 1 * (3 - 2 * 1) is 1): in fill wherever the
//    distance d >= 0.005, in stroke wherever |d| >= halfThick + 0.002.
// 3. Each kind's d is at least the distance from the shape (ShapeKinds.h
//    gives how far each shape reaches; star, heart and rhombus have their own
//    argument in shapeReach). So no point farther than the shape's reach plus
//    that edge from the layer's centre has coverage, nor one within the disk
//    the shape leaves empty (its hole, or in stroke its solid middle) less
//    the edge. tests/picture/LayerReachTest.cpp samples every kind in fill
//    and stroke against the CPU model of the program (ShapeReachBound).
// 4. The layer's centre, radius * (cos, sin)(angle - lag), is computed here
//    in double from the very floats the program sees (the uploaded `time`),
//    and every bound is widened by how far the program's float arithmetic and
//    its sin and cos may lie from that (the margins below).
// 5. The program tests a bound at the folded scene point p with its own float
//    r2 = dot(p - centre, p - centre): the inner radius is rounded down, the
//    outer one up, and the slack covers the rounding of r2.
// 6. So every layer whose bound leaves p out has coverage 0 at p, and by 1
//    leaving it out leaves the pixel's bits as they are. The program draws
//    the layers that are left in with the same drawLayer, in the same order.
//
// 1 needs finite values and a finite folded point p, 2 needs e0 < e1, the
// formulas need an integer kind index and a trigonometry whose error is
// known: where a frame's values cannot give that, every layer is drawn, as
// the full program does (the thresholds in LayerReach.cpp, each with its
// reason; tests/picture/LayerReachTest.cpp, ValuesOutsideTheDerivedRange,
// checks each).
//
// A bound is four floats: a centre x, y and the squared inner and outer
// radius of a ring. A layer's coverage is exactly 0 at every folded scene
// point p whose squared distance r2 from the centre lies outside
// [inner, outer): a disk, or a ring when the layer's middle, or its angle
// about the origin, is known to be empty. An outer of -1 holds no point.
//
// slotBounds[s] holds every layer of slot s, for the slots that may pass the
// count gate. With trails, layerBounds[maxLayersPerSlot * s + t] is layer t
// of slot s alone; without, the slot's bound is its one layer's. Every layer
// of a slot whose bit is set in slotsAlwaysDrawn is drawn at every pixel;
// when the frame's values lie outside what the bounds were derived for, every
// slot is drawn that way.
#pragma once

#include <cstdint>

namespace plugin {

struct LayerReach {
  static constexpr int maxSlots = 20;
  static constexpr int maxLayersPerSlot = 5;  // the head and four trail layers
  static constexpr int maxLayers = maxSlots * maxLayersPerSlot;

  float slotBounds[maxSlots][4];
  int slotCount = 0;                     // bounds in slotBounds: slots that may pass the count gate
  int layersPerSlot = maxLayersPerSlot;  // maxLayersPerSlot with trails, 1 without
  float layerBounds[maxLayers][4];       // with trails: each layer of each slot alone
  uint32_t slotsAlwaysDrawn = 0;
};

// Whether a bound holds the folded scene point (x, y): its squared distance
// from the centre lies in [inner, outer), computed as the program computes it.
inline bool reachHolds(const float* bound, float x, float y) {
  const float dx = x - bound[0];
  const float dy = y - bound[1];
  const float r2 = dx * dx + dy * dy;
  return r2 >= bound[2] && r2 < bound[3];
}

// `params` are the parameter values in parameter-index order (all of
// parameterTable), `time` the clock exactly as uploaded. Allocates nothing.
void computeLayerReach(const float* params, float time, LayerReach& reach);

// The smallest and largest layer size the bounds are derived (and sampled) for.
constexpr double layerReachMinSize = 1e-3;
constexpr double layerReachMaxSize = 2.0;

// What the bounds assume of the program's sin(x) and cos(x): the exact value
// at x + e plus v, |e| <= layerReachArgumentError * |x| (range reduction),
// |v| <= layerReachValueError. Beyond |x| = layerReachTrigLimit no bound is
// used and every layer is drawn. llvmpipe stays within 7.6e-8 up to 2^22 (3 %
// of the allowance; tests/picture/CullIdentityTest.cpp, ProgramTrigonometry,
// measures it on every run), within 2e-7 up to 2^23 and 4.3e-5 up to 2^24;
// from 2^25 its (cos x, sin x) is no longer on the unit circle. The limit
// keeps a factor of two below where its error starts to grow; hardware
// approximations stay within about 2^-21 plus the error of their range
// reduction.
constexpr double layerReachArgumentError = 0x1p-21;
constexpr double layerReachValueError = 0x1p-19;
constexpr double layerReachTrigLimit = 0x1p22;

namespace shapekind {
struct ShapeKind;
}

// How far one layer's shape reaches from its centre, for a size in
// [sizeLo, sizeHi] within the derived range: the coverage of `kind` in fill
// or stroke (half-thickness `halfThick`) is 0 at every point q (relative to
// the layer's centre) whose distance from (0, centreY) is at least `outer` or
// at most `inner`. `slack` widens both for rounding. Not `bounded` for a kind
// whose reach the table does not give: its layers are drawn everywhere.
struct ShapeReach {
  double centreY;
  double outer;
  double inner;
  bool bounded;
};
ShapeReach shapeReach(const shapekind::ShapeKind& kind, bool fill, double halfThick, double sizeLo, double sizeHi,
                      double slack);

}  // namespace plugin
