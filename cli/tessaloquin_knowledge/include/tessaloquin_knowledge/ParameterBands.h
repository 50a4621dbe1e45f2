// Names for the steps that some sliders of known plug-ins are cut into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/PluginLibrary.h"
#include "parameters/ParameterNames.h"

namespace tessaloquin_knowledge {

// The name of the shape kind the plug-in draws for this "Shape Type" value
// (plugin/ShapeKinds.h), its fallback's past the last kind.
const char* shapeKindName(float shapeType);
// The name of the palette the plug-in draws for this "Palette Mode" value
// ("one colour" ...: plugin/SliderSteps.h).
const char* paletteModeName(float paletteMode);
// The name of the fold the plug-in draws for this "Mirror Mode" value
// ("none", "2-way" ...: plugin/SliderSteps.h).
const char* mirrorFoldName(float mirrorMode);

// The steps of the banded sliders (ParameterBands::of) for presets and
// --set: each step named as nameOf names it, its value the hundredth of the
// range nearest the step's middle (found by sampling the slider's range).
std::vector<parameters::ParameterSteps> knownSteps(const host::PluginLibrary& library);

class ParameterBands {
 public:
  // For this project's own plug-in (unique ID "KTQ1"): "Shape Type", "Palette
  // Mode" and "Mirror Mode", where the library has a parameter of that name.
  // None for any other plug-in.
  static ParameterBands of(const host::PluginLibrary& library);

  // The name of the step that `value` falls in for the parameter at `index`;
  // empty for a parameter that is not cut into steps.
  std::string nameOf(uint32_t index, float value) const;

 private:
  friend std::vector<parameters::ParameterSteps> knownSteps(const host::PluginLibrary& library);
  struct Banded {
    uint32_t index;
    const char* (*name)(float value);
  };
  std::vector<Banded> banded;
};

}  // namespace tessaloquin_knowledge
