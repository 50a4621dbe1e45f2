// Where each slot layer of a frame can draw: computed once per frame on the
// host, so that the fragment program evaluates at each pixel only the layers
// that can cover it.
//
// Slot layer k is layer k % layersPerSlot of slot k / layersPerSlot, so that
// ascending k is the order in which the program blends them. Its coverage is
// exactly 0 at every folded scene point p whose squared distance r2 from
// (bounds[k][0], bounds[k][1]) lies outside [bounds[k][2], bounds[k][3]): a
// disk, or a ring when the layer's middle or its angle is known to be empty.
// A bound with bounds[k][3] = -1 holds no point.
// Layers whose bit is set in alwaysDrawn are drawn at every pixel; when the
// frame's values lie outside what the bounds were derived for, every layer of
// every slot is drawn that way, as the full program does.
#pragma once

#include <cstdint>

struct LayerReach {
  static constexpr int maxSlots = 20;
  static constexpr int maxLayers = 100;  // 20 slots of 5 layers

  float bounds[maxLayers][4];
  int count = 0;          // bounds in use: slots that may pass the count gate, times layersPerSlot
  int layersPerSlot = 5;  // 5 with trails, 1 without
  uint32_t alwaysDrawn[4] = {0, 0, 0, 0};  // bit k of the 128: slot layer k
  // Per slot, in the same form, a bound that holds all of its layers' bounds:
  // the program tests a slot's layers only where the slot's bound holds p.
  float slotBounds[maxSlots][4];
  int slotCount = 0;
};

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
