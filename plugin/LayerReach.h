// Where each slot and each slot layer of a frame can draw: computed once per
// frame on the host, so that the fragment program evaluates at each pixel only
// the layers that can cover it.
//
// A bound is four floats: a centre x, y and the squared inner and outer
// radius of a ring. A layer's coverage is exactly 0 at every folded scene
// point p whose squared distance r2 from the centre lies outside
// [inner, outer): a disk, or a ring when the layer's middle, or its angle
// about the origin, is known to be empty. An outer of -1 holds no point.
//
// slotBounds[s] holds every layer of slot s, for the slots that may pass the
// count gate. With trails, bounds[5 * s + t] is layer t of slot s alone;
// without, the slot's bound is its one layer's. Every layer of a slot whose
// bit is set in slotsAlwaysDrawn is drawn at every pixel; when the frame's
// values lie outside what the bounds were derived for, every slot is drawn
// that way, as the full program does.
#pragma once

#include <cstdint>

struct LayerReach {
  static constexpr int maxSlots = 20;
  static constexpr int maxLayers = 100;  // 20 slots of 5 layers

  float slotBounds[maxSlots][4];
  int slotCount = 0;      // bounds in slotBounds: slots that may pass the count gate
  int layersPerSlot = 5;  // 5 with trails, 1 without
  float bounds[maxLayers][4];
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

// `params` are the 16 parameter values in parameter-index order, `time` the
// clock exactly as uploaded. Allocates nothing.
void computeLayerReach(const float* params, float time, LayerReach& reach);

// The smallest and largest layer size the bounds are derived (and sampled) for.
constexpr double layerReachMinSize = 1e-3;
constexpr double layerReachMaxSize = 2.0;

// What the bounds assume of the program's sin(x) and cos(x): the exact value
// at x + e plus v, |e| <= layerReachArgumentError * |x| (range reduction),
// |v| <= layerReachValueError. Beyond |x| = layerReachTrigLimit no bound is
// used and every layer is drawn.
constexpr double layerReachArgumentError = 0x1p-21;
constexpr double layerReachValueError = 0x1p-19;
constexpr double layerReachTrigLimit = 0x1p22;

// How far one layer's shape reaches from its centre, for a size in
// [sizeLo, sizeHi] within the derived range: the coverage of kind `kind` in
// fill or stroke (half-thickness `halfThick`) is 0 at every point q (relative
// to the layer's centre) whose distance from (0, centreY) is at least `outer`
// or at most `inner`. `slack` widens both for rounding.
struct ShapeReach {
  double centreY;
  double outer;
  double inner;
};
ShapeReach shapeReach(int kind, bool fill, double halfThick, double sizeLo, double sizeHi, double slack);
