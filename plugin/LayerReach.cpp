// Bounds of each slot layer for the fragment program's cull, derived from the
// program's own formulas: the slot motion gives each layer's centre, each
// kind's distance function how far its coverage reaches from it.
#include "LayerReach.h"

#include <algorithm>
#include <cmath>

#include "ParameterTable.h"

namespace {

using namespace parameter;

// A float constant of the program, as the program holds it.
constexpr double f(float value) { return value; }

// Every value the program computes from a few float operations lies within
// this fraction of the magnitudes that went into it: four units in the last
// place, room for a driver that contracts to FMA or reorders.
constexpr double rounding = 0x1p-21;

// The model of the program's sin and cos (LayerReach.h). llvmpipe stays
// within 2e-7 of sin and cos of its float argument up to |x| = 2^23 (measured,
// and checked up to the limit in tests/picture), within 4.3e-5 up to 2^24;
// from 2^25 on its (cos x, sin x) no longer lies on the unit circle. Hardware
// approximations stay within about 2^-21, plus the error of their range
// reduction.
constexpr double argumentError = layerReachArgumentError;
constexpr double valueError = layerReachValueError;
constexpr double trigArgumentLimit = layerReachTrigLimit;

constexpr double sqrt2 = 1.4142135623730951;
constexpr double sqrt3 = 1.7320508075688772;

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

// The values a slot's layers share, as intervals that hold the program's.
struct SlotRange {
  double radiusLo, radiusHi;  // orbit radius
  double angle, angleError;   // orbit angle before the trail lag
  double sizeLo, sizeHi;      // slot size
};

struct Sine {
  double value, error;
};

// sin(x) or cos(x) as the program may compute it; false beyond the limit.
bool programTrig(double x, bool cosine, Sine& result) {
  const double magnitude = std::fabs(x);
  if (!(magnitude <= trigArgumentLimit)) return false;
  result.value = cosine ? std::cos(x) : std::sin(x);
  result.error = magnitude * (argumentError + rounding) + valueError;
  return true;
}

enum class SlotOutcome { Bounded, AlwaysDrawn, OutsideDerivedRange };

SlotOutcome slotRange(const float* params, double time, int slot, SlotRange& range) {
  const double fi = slot;
  const double sign = (slot % 2 == 0) ? 1.0 : -1.0;
  const double speed = (f(0.2f) + params[OrbitSpeed]) * sign;

  // Travel phase: where the program's fract may jump from just below 1 to 0,
  // the slot is drawn everywhere this frame.
  const double travel = time * params[Travel] * f(0.25f);
  const double zFlow = fi / 20.0 + travel;
  const double zError = (fi / 20.0 + std::fabs(travel)) * rounding;
  const double wrap = std::floor(zFlow - zError);
  if (std::floor(zFlow + zError) != wrap) return SlotOutcome::AlwaysDrawn;
  const double zLo = std::max(0.0, zFlow - zError - wrap - 0x1p-23);
  const double zHi = std::min(1.0, zFlow + zError - wrap + 0x1p-23);

  double radiusLo = zLo * 2.5;
  double radiusHi = zHi * 2.5;
  double radiusMagnitude = radiusHi;
  const auto addRadiusTerm = [&](const Sine& s, double scale) {
    const double a = (s.value - s.error) * scale;
    const double b = (s.value + s.error) * scale;
    radiusLo += std::min(a, b);
    radiusHi += std::max(a, b);
    radiusMagnitude += std::fabs(scale) * (std::fabs(s.value) + s.error);
  };

  const double morph = params[Morph];
  if (morph != 0.0) {
    Sine s;
    if (!programTrig(time + fi, false, s)) return SlotOutcome::OutsideDerivedRange;
    addRadiusTerm(s, morph * f(0.2f));
  }

  range.angle = time * speed + fi * 0.5;
  double angleMagnitude = std::fabs(time * speed) + fi * 0.5;
  double angleError = 0.0;
  const double chaos = params[Chaos];
  if (chaos > 0.0) {
    Sine wobble;
    Sine swell;
    if (!programTrig(time * 5.0 + fi, false, wobble) || !programTrig(time * 3.0 + fi, true, swell))
      return SlotOutcome::OutsideDerivedRange;
    const double amplitude = chaos * f(1.5f);
    range.angle += wobble.value * amplitude;
    angleError += wobble.error * amplitude;
    angleMagnitude += amplitude;
    addRadiusTerm(swell, chaos * f(0.3f));
  }
  range.angleError = angleError + angleMagnitude * rounding;
  range.radiusLo = radiusLo - radiusMagnitude * rounding;
  range.radiusHi = radiusHi + radiusMagnitude * rounding;

  const double base = f(0.02f) + params[BaseSize] * f(0.3f);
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

void store(const Ring& ring, float* bounds) {
  bounds[0] = static_cast<float>(ring.x);
  bounds[1] = static_cast<float>(ring.y);
  bounds[2] = roundedDown(ring.inner * ring.inner);
  bounds[3] = roundedUp(ring.outer * ring.outer);
}

void storeNothing(float* bounds) {
  bounds[0] = bounds[1] = bounds[2] = 0.0f;
  bounds[3] = -1.0f;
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

}  // namespace

ShapeReach shapeReach(int kind, bool fill, double halfThick, double sizeLo, double sizeHi, double slack) {
  // Coverage is exactly 0 where the distance d is at least `edge`: fill's soft
  // band ends at 0.005, the stroke's at halfThick + 0.002 from the outline.
  const double edge = fill ? f(0.005f) : std::max(halfThick + f(0.002f), 0.0);
  double outerFactor = 1.0;  // every point of the shape lies within this times the size
  double solidFactor = 0.0;  // the shape holds the disk of this times the size (stroke only)
  double holeFactor = 0.0;   // the disk of this times the size lies outside the shape
  ShapeReach reach{0.0, 0.0, 0.0};
  switch (kind) {
    case 1:  // box: corners (+-s, +-s)
      outerFactor = sqrt2;
      solidFactor = 1.0;
      break;
    case 2:  // triangle: corners at 2s/sqrt3, edges at s/sqrt3
      outerFactor = 2.0 / sqrt3;
      solidFactor = 1.0 / sqrt3;
      break;
    case 3:  // hexagon: corners at 2s/sqrt3, edges at s
      outerFactor = 2.0 / sqrt3;
      solidFactor = 1.0;
      break;
    case 4:  // star: points at s, inner corners at 0.4 s^2
      outerFactor = std::max(1.0, 0.4 * sizeHi);
      break;
    case 5:  // cross: bar ends (s, 0.3 s), inner corners (0.3 s, 0.3 s)
      outerFactor = std::sqrt(1.09);
      solidFactor = 0.3 * sqrt2;
      break;
    case 6:  // ring between 0.6 s and s
      holeFactor = 0.6;
      break;
    case 7:  // heart: one size, only moved by the size
      reach.centreY = heartCentre - 0.3 * (sizeLo + sizeHi) * 0.5;
      reach.outer = heartRadius + 0.15 * (sizeHi - sizeLo) + edge + slack;
      return reach;
    case 8:  // rhombus: corners (+-0.6 s, 0), (0, +-0.9 s)
      reach.outer = std::max(0.9 * sizeHi, rhombusSegmentReach * sizeHi + edge) + slack;
      if (!fill) {
        // The stroke lies within 2 * edge of the four points abs(q) = b / 3.
        reach.outer = std::min(reach.outer, rhombusZeroRadius * sizeHi + 2.0 * edge + slack);
        reach.inner = std::max(0.0, rhombusZeroRadiusLo * sizeLo - 2.0 * edge - slack);
      }
      return reach;
    case 9:  // moon: the disc of s without the disc of 0.8 s about (0.5 s, 0)
      holeFactor = 0.3;
      break;
    default:  // circle, also for kinds outside 0..9
      solidFactor = 1.0;
      break;
  }
  reach.outer = outerFactor * sizeHi + edge + slack;
  const double inside = std::max(holeFactor, fill ? 0.0 : solidFactor);
  reach.inner = std::max(0.0, inside * sizeLo - edge - slack);
  return reach;
}

void computeLayerReach(const float* params, float time, LayerReach& reach) {
  reach.slotCount = 0;
  reach.layersPerSlot = params[Trails] > 0.01f ? 5 : 1;
  reach.slotsAlwaysDrawn = 0;

  // Slots that may pass the count gate, 1.0 + count * 19.5 computed with or
  // without FMA; the program tests the gate again. Every slot for a count
  // that is not a number.
  int slots = LayerReach::maxSlots;
  if (std::isfinite(params[Count])) {
    const float gateSeparate = 1.0f + params[Count] * 19.5f;
    const float gateFused = std::fma(params[Count], 19.5f, 1.0f);
    const float gate = std::max(gateSeparate, gateFused);
    slots = 0;
    while (slots < LayerReach::maxSlots && static_cast<float>(slots) < gate) ++slots;
  }

  // A layer may be left out only where its blend is an exact no-op and the
  // pixel's scene point is finite: finite values, a finite colour, a zoom
  // divisor away from 0, a thickness whose soft edge stays 0.002 wide.
  for (int index = 0; index < 16; ++index) {
    if (!std::isfinite(params[index])) return drawEveryLayer(reach, slots);
  }
  const double t = time;
  if (!std::isfinite(t)) return drawEveryLayer(reach, slots);
  const double zoom = f(0.2f) + (f(5.0f) - f(0.2f)) * params[Zoom];
  if (std::fabs(params[ColorA]) + 2.0 + std::fabs(t * params[ColorSpeed]) > 1e30 || std::fabs(zoom) < 1e-3 ||
      std::fabs(params[Rotation]) > 1e30 || std::fabs(params[Thickness]) > 100.0 ||
      std::fabs(params[ShapeMode]) > 1e6 || std::fabs(params[Morph]) > 1e3 || std::fabs(params[Chaos]) > 1e3) {
    return drawEveryLayer(reach, slots);
  }

  const int kind = static_cast<int>(params[ShapeMode] * 9.9f);
  const bool fill = params[FillMode] > 0.5f;
  const double halfThick = (f(0.002f) + params[Thickness] * f(0.25f)) * f(0.5f);
  const int layers = reach.layersPerSlot;
  const double trailSpread = f(0.5f) + params[Trails] * f(3.0f);
  const double lagCosine = std::cos(f(0.05f) * trailSpread);
  const double lagSine = std::sin(f(0.05f) * trailSpread);

  for (int slot = 0; slot < slots; ++slot) {
    SlotRange range;
    const SlotOutcome outcome = slotRange(params, t, slot, range);
    if (outcome == SlotOutcome::OutsideDerivedRange) return drawEveryLayer(reach, slots);
    if (outcome == SlotOutcome::AlwaysDrawn) {
      reach.slotsAlwaysDrawn |= 1u << slot;
      storeNothing(reach.slotBounds[slot]);
      continue;
    }

    const double radiusMax = std::max(std::fabs(range.radiusLo), std::fabs(range.radiusHi));
    const double radiusMin = (range.radiusLo <= 0.0 && range.radiusHi >= 0.0)
                                 ? 0.0
                                 : std::min(std::fabs(range.radiusLo), std::fabs(range.radiusHi));
    const double radiusMid = (range.radiusLo + range.radiusHi) * 0.5;
    // The direction of each layer, turned back by the trail lag step by step.
    double cosine = std::cos(range.angle);
    double sine = std::sin(range.angle);
    Ring rings[5];
    for (int layer = 0; layer < layers; ++layer) {
      if (layer > 0) {
        const double turned = cosine * lagCosine + sine * lagSine;
        sine = sine * lagCosine - cosine * lagSine;
        cosine = turned;
      }
      const double ft = layer;
      const double sizeFactor = f(1.0f - static_cast<float>(layer) * 0.15f);
      const double sizeLo = range.sizeLo * sizeFactor * (1.0 - rounding);
      const double sizeHi = range.sizeHi * sizeFactor * (1.0 + rounding);
      if (!(sizeLo >= layerReachMinSize && sizeHi <= layerReachMaxSize)) return drawEveryLayer(reach, slots);

      const double trailOffset = ft * f(0.05f) * trailSpread;
      const double theta = range.angle - trailOffset;
      const double thetaError = range.angleError + (std::fabs(trailOffset) + std::fabs(theta)) * rounding;
      if (!(std::fabs(theta) + thetaError <= trigArgumentLimit)) return drawEveryLayer(reach, slots);
      // How far the program's (cos, sin) of its angle may lie from the exact one.
      const double directionError =
          sqrt2 * (thetaError + (std::fabs(theta) + thetaError) * argumentError + valueError);

      const double slack = 1e-4 + (radiusMax + 2.0 * sizeHi + std::fabs(halfThick) + 1.0) * 0x1p-18;
      const ShapeReach shape = shapeReach(kind, fill, halfThick, sizeLo, sizeHi, slack);

      // About the layer's centre as computed here, widened by how far the
      // program's centre may lie from it...
      const double centreError = (range.radiusHi - range.radiusLo) * 0.5 * (1.0 + sqrt2 * valueError) +
                                 radiusMax * (directionError + rounding);
      Ring ring{radiusMid * cosine, radiusMid * sine + shape.centreY, std::max(0.0, shape.inner - centreError),
                shape.outer + centreError};
      // ...or about the origin, whatever the angle, when that is smaller.
      const double extent = std::fabs(shape.centreY) + shape.outer;
      const Ring aroundOrigin{0.0, 0.0, std::max(0.0, radiusMin * (1.0 - sqrt2 * valueError) - extent),
                              radiusMax * (1.0 + sqrt2 * valueError) * (1.0 + rounding) + extent};
      if (aroundOrigin.area() < ring.area()) ring = aroundOrigin;
      rings[layer] = ring;
      if (layers > 1) store(ring, reach.bounds[5 * slot + layer]);
    }
    store(layers == 1 ? rings[0] : enclosing(rings, layers), reach.slotBounds[slot]);
  }
  reach.slotCount = slots;
}
