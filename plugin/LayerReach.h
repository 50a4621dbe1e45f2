// Where each slot layer of a frame can draw: computed once per frame on the
// host, so that the fragment program evaluates at each pixel only the layers
// that can cover it.
//
// Slot layer k is layer k % layersPerSlot of slot k / layersPerSlot, so that
// ascending k is the order in which the program blends them. Its coverage is
// exactly 0 at every folded scene point p whose squared distance r2 from
// (bounds[k][0], bounds[k][1]) lies outside [bounds[k][2], bounds[k][3]): a
// disk, or a ring when the layer's middle or its angle is known to be empty.
// Layers whose bit is set in alwaysDrawn are drawn at every pixel; when the
// frame's values lie outside what the bounds were derived for, every layer of
// every slot is drawn that way, as the full program does.
#pragma once

#include <cstdint>

struct LayerReach {
  static constexpr int maxLayers = 100;  // 20 slots of 5 layers

  float bounds[maxLayers][4];
  int count = 0;          // bounds in use: slots that may pass the count gate, times layersPerSlot
  int layersPerSlot = 5;  // 5 with trails, 1 without
  uint32_t alwaysDrawn[4] = {0, 0, 0, 0};  // bit k of the 128: slot layer k
};

// `params` are the 16 parameter values in parameter-index order, `time` the
// clock exactly as uploaded. Allocates nothing.
void computeLayerReach(const float* params, float time, LayerReach& reach);

// The smallest and largest layer size the bounds are derived (and sampled) for.
constexpr double layerReachMinSize = 1e-3;
constexpr double layerReachMaxSize = 2.0;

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
