// Bounds of each slot layer for the fragment program's cull, derived from the
// program's own formulas: the slot motion gives each layer's centre, each
// kind's distance function how far its coverage reaches from it. Why a layer
// outside its bound changes no pixel: LayerReach.h.
#include "plugin/LayerReach.h"

#include <algorithm>
#include <cmath>

#include "plugin/ParameterTable.h"
#include "plugin/ShapeKinds.h"

namespace plugin {

namespace {

using namespace parameter;

// A float constant of the program, as the program holds it.
constexpr double programFloat(float value) { return value; }

// Every value the program computes from a few float operations lies within
// this fraction of the magnitudes that went into it: four units in the last
// place (a float's is 2^-23 of its magnitude), room for a driver that
// contracts to FMA or reorders a sum of a few terms.
constexpr double rounding = 0x1p-21;

// The model of the program's sin and cos (LayerReach.h).
constexpr double argumentError = layerReachArgumentError;
constexpr double valueError = layerReachValueError;
constexpr double trigArgumentLimit = layerReachTrigLimit;

constexpr double sqrt2 = 1.4142135623730951;

// The soft edges of the coverage (LayerReach.h, step 2): fill's band ends at
// this distance outside the outline, the stroke's this far beyond its half
// thickness.
constexpr double fillEdge = programFloat(0.005f);
constexpr double strokeEdge = programFloat(0.002f);

// Shape constants of shapeReach, each sampled against the CPU model of the
// program (tests/picture/LayerReachTest.cpp).
// The heart is evaluated at unit scale, its lower point 0.3 * size below the
// layer's centre: it lies within 0.630603 of the point 0.630602 above that point.
constexpr double heartCentre = 0.630602;
constexpr double heartRadius = 0.630603;
// The rhombus' value is the distance from abs(q) to a point 0.5 * b * h of the
// segment from its centre to 0.5 * b, |0.5 * b| = 0.3 * sqrt(3.25) * size;
// outside the rhombus (0.9 * size from its centre) the value is therefore at
// least |q| - 0.5408327 * size. And as abs(q) moves away from b / 3 (the one
// point where the value is 0, 0.3605551 * size from the centre), that point
// moves at most half as far: |value| >= |abs(q) - b / 3| / 2.
constexpr double rhombusSegmentReach = 0.5408327;
constexpr double rhombusZeroRadius = 0.3605552;
constexpr double rhombusZeroRadiusLo = 0.3605551;

// The slack every radius gets (LayerReach.h, step 5): 1e-4, ten times the
// slack the shapes are sampled with in tests/picture/LayerReachTest.cpp
// (testSlack), for the float evaluation of the distance functions, plus
// 2^-18 (eight float units in the last place) of the magnitudes that go into
// the program's p - centre and r2 = dot(q, q).
constexpr double absoluteSlack = 1e-4;
constexpr double relativeSlack = 0x1p-18;

// A float at least (at most) a value >= 0: the nearest float to the value
// moved by more than half a float step. (Below the normal floats the step is
// larger, but there the slack of every bound is larger still.)
float roundedUp(double value) { return static_cast<float>(value * (1.0 + 0x1p-22)); }
float roundedDown(double value) { return static_cast<float>(value * (1.0 - 0x1p-22)); }

// Every layer of the first `slots` slots drawn at every pixel, as the full
// program does.
void drawEveryLayer(LayerReach& reach, int slots) {
  reach.slotCount = 0;
  reach.slotsAlwaysDrawn = (1u << slots) - 1u;
}

// --- 1. The count gate --------------------------------------------------

// Slots that may pass the count gate, 1.0 + count * 19.5 computed with or
// without FMA; the program tests the gate again. Every slot for a count that
// is not a number.
int slotsPassingCountGate(float count) {
  if (!std::isfinite(count)) return LayerReach::maxSlots;
  const float gateSeparate = 1.0f + count * 19.5f;
  const float gateFused = std::fma(count, 19.5f, 1.0f);
  const float gate = std::max(gateSeparate, gateFused);
  int slots = 0;
  while (slots < LayerReach::maxSlots && static_cast<float>(slots) < gate) ++slots;
  return slots;
}

// --- 2. The range guard ---------------------------------------------------

// The program's float 0.5 + trailsAmt * 3.0 (fused or not: both overflow
// alike), as the bounds take it.
float trailSpreadOf(float trails) { return 0.5f + trails * 3.0f; }

// Whether the frame's values lie where the argument of LayerReach.h holds;
// otherwise every layer is drawn. Each limit keeps what the argument needs
// with orders of magnitude to spare (floats reach 3.4e38):
bool withinDerivedRange(const float* params, double time) {
  // Step 1 needs finite values.
  for (uint32_t index = 0; index < parameter::count; ++index) {
    if (!std::isfinite(params[index])) return false;
  }
  if (!std::isfinite(time)) return false;
  // A finite colour: the palette's argument colorA + 0.1 * slot + time *
  // colorSpeed (|0.1 * slot| < 2) stays finite below 1e30, and its fract
  // lies in [0, 1).
  const double colourArgument = std::fabs(params[ColorA]) + 2.0 + std::fabs(time * params[ColorSpeed]);
  if (colourArgument > 1e30) return false;
  // A finite scene point: before the zoom |p| is at most half the viewport's
  // width over its height, below 32768 for any viewport up to 65536 pixels
  // wide; from a divisor of 1e-3 on |p| stays below 3.3e7 and r2 below 1.1e15.
  const double zoom = programFloat(0.2f) + (programFloat(5.0f) - programFloat(0.2f)) * params[Zoom];
  if (std::fabs(zoom) < 1e-3) return false;
  // The turn rot2d(p, rotation * 2 pi): a finite angle below 1e30, so a
  // finite sin and cos and a finite p.
  if (std::fabs(params[Rotation]) > 1e30) return false;
  // Step 2 needs e0 < e1 in stroke: up to |thickness| 100 the half thickness
  // stays below 12.6, where a float's step is 2^-20, so halfThick + 0.002
  // lies 0.002 (less a step) above halfThick.
  if (std::fabs(params[Thickness]) > 100.0) return false;
  // An integer kind index: int(shapeMode * 9.9) is undefined where the
  // product does not fit an int; up to 1e6 it stays below 9.9e6.
  if (std::fabs(params[ShapeMode]) > 1e6) return false;
  // Morph and chaos add up to 0.2 and 0.3 times their value to the orbit
  // radius and 1.5 times chaos to the angle. The error terms below grow with
  // them, so this limit is not the derivation's: it keeps the cull to orbits
  // within 500 (200 times the rim's 2.5), beyond which it saves little, and
  // to what the tests exercise (LayerReachTest's frames and the random values
  // up to 10^12 of CullIdentityTest).
  if (std::fabs(params[Morph]) > 1e3 || std::fabs(params[Chaos]) > 1e3) return false;
  // The trail lag ft * 0.05 * (0.5 + trailsAmt * 3.0): in float the spread
  // overflows to an infinity from |trailsAmt| above FLT_MAX / 3, and the
  // head's lag 0 * infinity is NaN, where in double it is 0. The spread
  // must be finite as the program computes it (trailSpread below).
  if (!std::isfinite(trailSpreadOf(params[Trails]))) return false;
  return true;
}

// --- 3. What every slot of the frame shares --------------------------------

struct FrameConstants {
  const shapekind::ShapeKind* kind;
  bool fill;
  double halfThick;
  int layers;
  double trailSpread;
  double lagCosine, lagSine;  // the turn from one trail layer to the next
};

FrameConstants frameConstants(const float* params) {
  FrameConstants frame;
  frame.kind = &shapekind::drawnForSlider(params[ShapeMode]);
  frame.fill = params[FillMode] > 0.5f;
  frame.halfThick = (programFloat(0.002f) + params[Thickness] * programFloat(0.25f)) * programFloat(0.5f);
  frame.layers = params[Trails] > 0.01f ? LayerReach::maxLayersPerSlot : 1;
  frame.trailSpread = trailSpreadOf(params[Trails]);
  frame.lagCosine = std::cos(programFloat(0.05f) * frame.trailSpread);
  frame.lagSine = std::sin(programFloat(0.05f) * frame.trailSpread);
  return frame;
}

// --- 4. Each slot and its layers ------------------------------------------

// The values a slot's layers share, as intervals that hold the program's.
struct SlotRange {
  double radiusLo, radiusHi;  // orbit radius
  double angle, angleError;   // orbit angle before the trail lag
  double sizeLo, sizeHi;      // slot size
};

// A sine or a cosine as the program may compute it: within `error` of `value`.
struct TrigValue {
  double value, error;
};

enum class Trig { Sine, Cosine };

// sin(x) or cos(x) as the program may compute it; false beyond the limit.
bool programTrig(double x, Trig function, TrigValue& result) {
  const double magnitude = std::fabs(x);
  if (!(magnitude <= trigArgumentLimit)) return false;
  result.value = function == Trig::Cosine ? std::cos(x) : std::sin(x);
  result.error = magnitude * (argumentError + rounding) + valueError;
  return true;
}

enum class SlotOutcome { Bounded, AlwaysDrawn, OutsideDerivedRange };

SlotOutcome slotRange(const float* params, double time, int slot, SlotRange& range) {
  const double fi = slot;
  const double sign = (slot % 2 == 0) ? 1.0 : -1.0;
  const double speed = (programFloat(0.2f) + params[OrbitSpeed]) * sign;

  // Travel phase: where the program's fract may jump from just below 1 to 0,
  // the slot is drawn everywhere this frame.
  const double travel = time * params[Travel] * programFloat(0.25f);
  const double zFlow = fi / 20.0 + travel;
  // Beyond the rounding: the program may read a denormal uniform as 0 and
  // flush a denormal product or sum to 0 (llvmpipe does both), so its
  // time * travelZ * 0.25 and the sum lie within a few smallest normal
  // floats of these whatever the rounding. At the wrap (a negative denormal
  // travel: zFlow just below 0 here, 0 or just below in the program) that
  // decides where fract lands.
  // A product of exactly 0 is 0 in the program too.
  const double flushed = travel != 0.0 ? (std::fabs(time) + std::fabs(params[Travel]) + 3.0) * 0x1p-126 : 0.0;
  const double zError = (fi / 20.0 + std::fabs(travel)) * rounding + flushed;
  const double wrap = std::floor(zFlow - zError);
  if (std::floor(zFlow + zError) != wrap) return SlotOutcome::AlwaysDrawn;
  const double zLo = std::max(0.0, zFlow - zError - wrap - 0x1p-23);
  const double zHi = std::min(1.0, zFlow + zError - wrap + 0x1p-23);

  double radiusLo = zLo * 2.5;
  double radiusHi = zHi * 2.5;
  double radiusMagnitude = radiusHi;
  const auto addRadiusTerm = [&](const TrigValue& s, double scale) {
    const double a = (s.value - s.error) * scale;
    const double b = (s.value + s.error) * scale;
    radiusLo += std::min(a, b);
    radiusHi += std::max(a, b);
    radiusMagnitude += std::fabs(scale) * (std::fabs(s.value) + s.error);
  };

  const double morph = params[Morph];
  if (morph != 0.0) {
    TrigValue s;
    if (!programTrig(time + fi, Trig::Sine, s)) return SlotOutcome::OutsideDerivedRange;
    addRadiusTerm(s, morph * programFloat(0.2f));
  }

  range.angle = time * speed + fi * 0.5;
  double angleMagnitude = std::fabs(time * speed) + fi * 0.5;
  double angleError = 0.0;
  const double chaos = params[Chaos];
  if (chaos > 0.0) {
    TrigValue wobble;
    TrigValue swell;
    if (!programTrig(time * 5.0 + fi, Trig::Sine, wobble) || !programTrig(time * 3.0 + fi, Trig::Cosine, swell))
      return SlotOutcome::OutsideDerivedRange;
    const double amplitude = chaos * programFloat(1.5f);
    range.angle += wobble.value * amplitude;
    angleError += wobble.error * amplitude;
    angleMagnitude += amplitude;
    addRadiusTerm(swell, chaos * programFloat(0.3f));
  }
  range.angleError = angleError + angleMagnitude * rounding;
  range.radiusLo = radiusLo - radiusMagnitude * rounding;
  range.radiusHi = radiusHi + radiusMagnitude * rounding;

  const double base = programFloat(0.02f) + params[BaseSize] * programFloat(0.3f);
  const double a = base * (0.5 + zLo);
  const double b = base * (0.5 + zHi);
  range.sizeLo = std::min(a, b) * (1.0 - rounding);
  range.sizeHi = std::max(a, b) * (1.0 + rounding);
  return SlotOutcome::Bounded;
}

double length(double x, double y) { return std::sqrt(x * x + y * y); }

struct Ring {
  double x, y, inner, outer;
  double area() const { return outer * outer - inner * inner; }
};

void store(const Ring& ring, float* bound) {
  bound[0] = static_cast<float>(ring.x);
  bound[1] = static_cast<float>(ring.y);
  bound[2] = roundedDown(ring.inner * ring.inner);
  bound[3] = roundedUp(ring.outer * ring.outer);
}

void storeNothing(float* bound) {
  bound[0] = bound[1] = bound[2] = 0.0f;
  bound[3] = -1.0f;
}

// A ring that holds all of `rings`: a disk about their mean centre, or a ring
// about the origin, whichever is smaller.
Ring enclosing(const Ring* rings, int count) {
  double x = 0.0, y = 0.0;
  for (int i = 0; i < count; ++i) {
    x += rings[i].x / count;
    y += rings[i].y / count;
  }
  Ring disk{x, y, 0.0, 0.0};
  Ring aroundOrigin{0.0, 0.0, HUGE_VAL, 0.0};
  for (int i = 0; i < count; ++i) {
    const Ring& ring = rings[i];
    disk.outer = std::max(disk.outer, length(ring.x - x, ring.y - y) + ring.outer);
    const double distance = length(ring.x, ring.y);
    aroundOrigin.inner =
        std::min(aroundOrigin.inner, distance == 0.0 ? ring.inner : std::max(0.0, distance - ring.outer));
    aroundOrigin.outer = std::max(aroundOrigin.outer, distance + ring.outer);
  }
  disk.outer *= 1.0 + rounding;
  aroundOrigin.inner *= 1.0 - rounding;
  aroundOrigin.outer *= 1.0 + rounding;
  return aroundOrigin.area() < disk.area() ? aroundOrigin : disk;
}

// The bounds of slot `slot` and, with trails, of each of its layers.
SlotOutcome boundSlot(const float* params, double time, int slot, const FrameConstants& frame, LayerReach& reach) {
  SlotRange range;
  const SlotOutcome outcome = slotRange(params, time, slot, range);
  if (outcome != SlotOutcome::Bounded) return outcome;

  const double radiusMax = std::max(std::fabs(range.radiusLo), std::fabs(range.radiusHi));
  const double radiusMin = (range.radiusLo <= 0.0 && range.radiusHi >= 0.0)
                               ? 0.0
                               : std::min(std::fabs(range.radiusLo), std::fabs(range.radiusHi));
  const double radiusMid = (range.radiusLo + range.radiusHi) * 0.5;
  // The direction of each layer, turned back by the trail lag step by step.
  double cosine = std::cos(range.angle);
  double sine = std::sin(range.angle);
  Ring rings[LayerReach::maxLayersPerSlot];
  for (int layer = 0; layer < frame.layers; ++layer) {
    if (layer > 0) {
      const double turned = cosine * frame.lagCosine + sine * frame.lagSine;
      sine = sine * frame.lagCosine - cosine * frame.lagSine;
      cosine = turned;
    }
    const double ft = layer;
    const double sizeFactor = programFloat(1.0f - static_cast<float>(layer) * 0.15f);
    const double sizeLo = range.sizeLo * sizeFactor * (1.0 - rounding);
    const double sizeHi = range.sizeHi * sizeFactor * (1.0 + rounding);
    if (!(sizeLo >= layerReachMinSize && sizeHi <= layerReachMaxSize)) return SlotOutcome::OutsideDerivedRange;

    const double trailOffset = ft * programFloat(0.05f) * frame.trailSpread;
    const double theta = range.angle - trailOffset;
    const double thetaError = range.angleError + (std::fabs(trailOffset) + std::fabs(theta)) * rounding;
    if (!(std::fabs(theta) + thetaError <= trigArgumentLimit)) return SlotOutcome::OutsideDerivedRange;
    // How far the program's (cos, sin) of its angle may lie from the exact one.
    const double directionError = sqrt2 * (thetaError + (std::fabs(theta) + thetaError) * argumentError + valueError);

    const double slack = absoluteSlack + (radiusMax + 2.0 * sizeHi + std::fabs(frame.halfThick) + 1.0) * relativeSlack;
    const ShapeReach shape = shapeReach(*frame.kind, frame.fill, frame.halfThick, sizeLo, sizeHi, slack);
    if (!shape.bounded) return SlotOutcome::OutsideDerivedRange;

    // About the layer's centre as computed here, widened by how far the
    // program's centre may lie from it...
    const double centreError =
        (range.radiusHi - range.radiusLo) * 0.5 * (1.0 + sqrt2 * valueError) + radiusMax * (directionError + rounding);
    Ring ring{radiusMid * cosine, radiusMid * sine + shape.centreY, std::max(0.0, shape.inner - centreError),
              shape.outer + centreError};
    // ...or about the origin, whatever the angle, when that is smaller.
    const double extent = std::fabs(shape.centreY) + shape.outer;
    const Ring aroundOrigin{0.0, 0.0, std::max(0.0, radiusMin * (1.0 - sqrt2 * valueError) - extent),
                            radiusMax * (1.0 + sqrt2 * valueError) * (1.0 + rounding) + extent};
    if (aroundOrigin.area() < ring.area()) ring = aroundOrigin;
    rings[layer] = ring;
    if (frame.layers > 1) store(ring, reach.layerBounds[LayerReach::maxLayersPerSlot * slot + layer]);
  }
  store(frame.layers == 1 ? rings[0] : enclosing(rings, frame.layers), reach.slotBounds[slot]);
  return SlotOutcome::Bounded;
}

}  // namespace

ShapeReach shapeReach(const shapekind::ShapeKind& kind, bool fill, double halfThick, double sizeLo, double sizeHi,
                      double slack) {
  // Coverage is exactly 0 where the distance d is at least `edge`: fill's soft
  // band ends at 0.005, the stroke's at halfThick + 0.002 from the outline.
  const double edge = fill ? fillEdge : std::max(halfThick + strokeEdge, 0.0);
  ShapeReach reach{0.0, 0.0, 0.0, true};
  double outerFactor = kind.outer;  // every point of the shape lies within this times the size
  double solidFactor = kind.solid;  // the shape holds the disk of this times the size (stroke only)
  double holeFactor = kind.hole;    // the disk of this times the size lies outside the shape
  switch (kind.reach) {
    case shapekind::Reach::Scaled:
      break;
    case shapekind::Reach::Star:  // points at s, inner corners at 0.4 s^2
      outerFactor = std::max(1.0, 0.4 * sizeHi);
      solidFactor = holeFactor = 0.0;
      break;
    case shapekind::Reach::Heart:  // one size, only moved by the size
      reach.centreY = heartCentre - 0.3 * (sizeLo + sizeHi) * 0.5;
      reach.outer = heartRadius + 0.15 * (sizeHi - sizeLo) + edge + slack;
      return reach;
    case shapekind::Reach::Rhombus:  // corners (+-0.6 s, 0), (0, +-0.9 s)
      reach.outer = std::max(0.9 * sizeHi, rhombusSegmentReach * sizeHi + edge) + slack;
      if (!fill) {
        // The stroke lies within 2 * edge of the four points abs(q) = b / 3.
        reach.outer = std::min(reach.outer, rhombusZeroRadius * sizeHi + 2.0 * edge + slack);
        reach.inner = std::max(0.0, rhombusZeroRadiusLo * sizeLo - 2.0 * edge - slack);
      }
      return reach;
    case shapekind::Reach::Unknown:
      reach.bounded = false;
      return reach;
  }
  reach.outer = outerFactor * sizeHi + edge + slack;
  const double inside = std::max(holeFactor, fill ? 0.0 : solidFactor);
  reach.inner = std::max(0.0, inside * sizeLo - edge - slack);
  return reach;
}

void computeLayerReach(const float* params, float time, LayerReach& reach) {
  reach.slotCount = 0;
  reach.layersPerSlot = params[Trails] > 0.01f ? LayerReach::maxLayersPerSlot : 1;
  reach.slotsAlwaysDrawn = 0;

  const int slots = slotsPassingCountGate(params[ShapeCount]);
  const double t = time;
  if (!withinDerivedRange(params, t)) return drawEveryLayer(reach, slots);
  const FrameConstants frame = frameConstants(params);
  for (int slot = 0; slot < slots; ++slot) {
    const SlotOutcome outcome = boundSlot(params, t, slot, frame, reach);
    if (outcome == SlotOutcome::OutsideDerivedRange) return drawEveryLayer(reach, slots);
    if (outcome == SlotOutcome::AlwaysDrawn) {
      reach.slotsAlwaysDrawn |= 1u << slot;
      storeNothing(reach.slotBounds[slot]);
    }
  }
  reach.slotCount = slots;
}

}  // namespace plugin
