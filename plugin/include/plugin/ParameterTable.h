// The sixteen host parameters: display name, FFGL type, default and the
// fragment program uniform that receives the value, in parameter-index order.
#pragma once

#include <cstdint>

#include "ffgl/FFGLTypes.h"

namespace plugin {

struct ParameterDescription {
  const char* displayName;
  uint32_t type;
  float defaultValue;
  const char* uniformName;
};

// Parameter indices by what they steer, for code that reads one parameter of
// the sixteen (the frame's layer bounds, the tests).
namespace parameter {
enum Index : uint32_t {
  ShapeCount,
  ShapeMode,
  OrbitSpeed,
  BaseSize,
  FillMode,
  Thickness,
  PaletteMode,
  ColorA,
  ColorSpeed,
  Zoom,
  Rotation,
  Mirror,
  Chaos,
  Morph,
  Trails,
  Travel
};
// How many parameters the plug-in has: the entries of parameterTable.
inline constexpr uint32_t count = Travel + 1;
}  // namespace parameter

// One parameter a line.
// clang-format off
inline constexpr ParameterDescription parameterTable[parameter::count] = {
    {"Shape Count", FF_TYPE_STANDARD, 0.5f, "count"},
    {"Shape Type", FF_TYPE_STANDARD, 0.0f, "shapeMode"},
    {"Orbit Spin", FF_TYPE_STANDARD, 0.2f, "orbitSpeed"},
    {"Base Size", FF_TYPE_STANDARD, 0.5f, "baseSize"},
    {"Fill/Stroke", FF_TYPE_BOOLEAN, 0.0f, "fillMode"},
    {"Stroke Width", FF_TYPE_STANDARD, 0.2f, "thickness"},
    {"Palette Mode", FF_TYPE_STANDARD, 1.0f, "paletteMode"},
    {"Color A / Hue", FF_TYPE_STANDARD, 0.0f, "colorA"},
    {"Color Speed", FF_TYPE_STANDARD, 0.2f, "colorSpeed"},
    {"Zoom / Camera", FF_TYPE_STANDARD, 0.25f, "zoomGlobal"},
    {"Orbit Pos", FF_TYPE_STANDARD, 0.0f, "rotation"},
    {"Mirror Mode", FF_TYPE_STANDARD, 0.0f, "mirrorMode"},
    {"Chaos", FF_TYPE_STANDARD, 0.0f, "noiseAmt"},
    {"Morph Glitch", FF_TYPE_STANDARD, 0.0f, "morphAmt"},
    {"Trails Amt", FF_TYPE_STANDARD, 0.0f, "trailsAmt"},
    {"Travel", FF_TYPE_STANDARD, 0.0f, "travelZ"},
};
// clang-format on

}  // namespace plugin
