// The sixteen host parameters: display name, kind, default and the
// fragment program uniform that receives the value, in parameter-index order.
#pragma once

#include <cstdint>

namespace plugin {

// What a host shows for a parameter: a slider, or a switch between 0 and 1.
// The plug-in registers them as FFGL's standard and boolean types.
enum class ParameterKind : uint8_t { Slider, Switch };

struct ParameterDescription {
  const char* displayName;
  ParameterKind kind;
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
    {"Shape Count", ParameterKind::Slider, 0.5f, "count"},
    {"Shape Type", ParameterKind::Slider, 0.0f, "shapeMode"},
    {"Orbit Spin", ParameterKind::Slider, 0.2f, "orbitSpeed"},
    {"Base Size", ParameterKind::Slider, 0.5f, "baseSize"},
    {"Fill/Stroke", ParameterKind::Switch, 0.0f, "fillMode"},
    {"Stroke Width", ParameterKind::Slider, 0.2f, "thickness"},
    {"Palette Mode", ParameterKind::Slider, 1.0f, "paletteMode"},
    {"Color A / Hue", ParameterKind::Slider, 0.0f, "colorA"},
    {"Color Speed", ParameterKind::Slider, 0.2f, "colorSpeed"},
    {"Zoom / Camera", ParameterKind::Slider, 0.25f, "zoomGlobal"},
    {"Orbit Pos", ParameterKind::Slider, 0.0f, "rotation"},
    {"Mirror Mode", ParameterKind::Slider, 0.0f, "mirrorMode"},
    {"Chaos", ParameterKind::Slider, 0.0f, "noiseAmt"},
    {"Morph Glitch", ParameterKind::Slider, 0.0f, "morphAmt"},
    {"Trails Amt", ParameterKind::Slider, 0.0f, "trailsAmt"},
    {"Travel", ParameterKind::Slider, 0.0f, "travelZ"},
};
// clang-format on

}  // namespace plugin
