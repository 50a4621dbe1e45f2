// The shape kinds of the fragment program, in the order of its kind index:
// the one table of their count, the slider's scale, their names and how far
// each reaches. The program's getShapeDist (shaders/shape_field.frag.glsl)
// tests the index against 0, 1, ... in this order; the picture tests fail
// when its kinds and this table disagree (tests/picture/ShapeKindsTest.cpp).
// The CPU model of the program (tests/model) keeps its own reading.
#pragma once

#include <string_view>

namespace plugin {

namespace shapekind {

// How the layer bounds find how far a kind's coverage reaches from the
// layer's centre (shapeReach in LayerReach.cpp).
enum class Reach {
  Scaled,   // within outer * size of the centre, see ShapeKind
  Star,     // points at size, inner corners at 0.4 * size^2: within max(1, 0.4 * size) * size
  Heart,    // one size, only moved down by 0.3 * size (constants sampled in LayerReach.cpp)
  Rhombus,  // the value's magnitude is not a distance (its own argument in LayerReach.cpp)
  Unknown,  // nothing derived: every layer is drawn at every pixel
};

struct ShapeKind {
  const char* name;              // what the tool and its gallery call it
  const char* distanceFunction;  // the program's function getShapeDist calls for it
  Reach reach;
  // For Reach::Scaled, in units of the layer size: every point of the shape
  // lies within `outer` of its centre; the shape holds the disk of `solid`
  // (which a stroke leaves empty); the disk of `hole` lies outside it.
  double outer;
  double solid;
  double hole;
};

// sqrt(2), 2 / sqrt(3), 1 / sqrt(3), sqrt(1.09) and 0.3 * sqrt(2), rounded to double.
// clang-format off
inline constexpr ShapeKind kinds[] = {
    {"circle",   "sdCircle",   Reach::Scaled,  1.0,                1.0,                0.0},
    {"box",      "sdBox",      Reach::Scaled,  1.4142135623730951, 1.0,                0.0},  // corners (+-s, +-s)
    {"triangle", "sdTriangle", Reach::Scaled,  1.1547005383792517, 0.5773502691896258, 0.0},  // corners 2s/sqrt3, edges s/sqrt3
    {"hexagon",  "sdHexagon",  Reach::Scaled,  1.1547005383792517, 1.0,                0.0},  // corners 2s/sqrt3, edges s
    {"star",     "sdStar5",    Reach::Star,    0.0,                0.0,                0.0},
    {"cross",    "sdCross",    Reach::Scaled,  1.044030650891055,  0.4242640687119285, 0.0},  // bar ends (s, 0.3s), inner corners (0.3s, 0.3s)
    {"ring",     "sdTorus",    Reach::Scaled,  1.0,                0.0,                0.6},  // between 0.6s and s
    {"heart",    "sdHeart",    Reach::Heart,   0.0,                0.0,                0.0},
    {"rhombus",  "sdRhombus",  Reach::Rhombus, 0.0,                0.0,                0.0},
    {"moon",     "sdMoon",     Reach::Scaled,  1.0,                0.0,                0.3},  // disc of s less the disc of 0.8s about (0.5s, 0)
};
// clang-format on
inline constexpr int count = static_cast<int>(sizeof kinds / sizeof kinds[0]);

// The program's kind index is int(shapeMode * sliderScale), in float: kind k
// for k / sliderScale <= shapeMode < (k + 1) / sliderScale.
inline constexpr float sliderScale = 9.9f;

// The kind the program draws for every index outside 0..count-1: its last
// return in getShapeDist, the circle. It keeps the circle's bound.
inline constexpr int fallbackIndex = 0;

// The kind drawn for kind index `index`.
constexpr const ShapeKind& drawnFor(int index) {
  return index >= 0 && index < count ? kinds[index] : kinds[fallbackIndex];
}

// The kind the program draws for the slider value `shapeMode`, its index
// computed in float as the program computes it: the fallback wherever the
// index lies outside 0..count-1 (or would not fit an int).
constexpr const ShapeKind& drawnForSlider(float shapeMode) {
  const float scaled = shapeMode * sliderScale;
  if (!(scaled > -1.0f && scaled < static_cast<float>(count))) return kinds[fallbackIndex];
  return kinds[static_cast<int>(scaled)];  // truncated toward zero: 0 from -1 up
}

// The index of the kind called `name`; -1 for none.
constexpr int indexNamed(std::string_view name) {
  for (int index = 0; index < count; ++index)
    if (name == kinds[index].name) return index;
  return -1;
}

// The middle of kind `index`'s band on the slider.
constexpr float sliderValue(int index) { return (static_cast<float>(index) + 0.5f) / sliderScale; }

}  // namespace shapekind

}  // namespace plugin
