/*
 * Tells which named step a slider value lies in, for three sliders of the recognised plug-in. of()
 * ties each parameter's index to a naming function, which nameOf() calls for one value and
 * knownSteps() samples across the range to find the steps and a value inside each.
 */
#include "tessaloquin_knowledge/ParameterBands.h"

#include <optional>

#include "plugin/ShapeKinds.h"
#include "plugin/SliderSteps.h"
#include "tessaloquin_knowledge/ParameterAliases.h"

namespace tessaloquin_knowledge {

const char* shapeKindName(float shapeType) { return plugin::shapekind::drawnForSlider(shapeType).name; }

const char* paletteModeName(float paletteMode) { return plugin::palette::names[plugin::palette::of(paletteMode)]; }

const char* mirrorFoldName(float mirrorMode) {
  return plugin::mirror::names[plugin::mirror::foldLevelsOf(mirrorMode)];
}

ParameterBands ParameterBands::of(const host::PluginLibrary& library) {
  ParameterBands bands;
  if (!isTessaloquin(library)) return bands;
  const struct {
    const char* displayName;
    const char* (*name)(float);
  } known[] = {{"Shape Type", shapeKindName}, {"Palette Mode", paletteModeName}, {"Mirror Mode", mirrorFoldName}};
  for (const host::ParameterInfo& param : library.parameters()) {
    for (const auto& entry : known)
      if (param.name == entry.displayName) bands.banded.push_back({param.index, entry.name});
  }
  return bands;
}

std::vector<parameters::ParameterSteps> knownSteps(const host::PluginLibrary& library) {
  std::vector<parameters::ParameterSteps> known;
  const ParameterBands bands = ParameterBands::of(library);
  for (const ParameterBands::Banded& entry : bands.banded) {
    std::optional<host::ParameterInfo> param;
    for (const host::ParameterInfo& each : library.parameters())
      if (each.index == entry.index) param = each;
    if (!param) continue;
    parameters::ParameterSteps steps{param->name, {}, entry.name};
    // Each step's first and last sample of the range, then its middle sample.
    constexpr int samples = 1000;
    // Sample 0 is the minimum and sample 1000 the maximum; a step narrower than a thousandth of
    // the range can fall between two samples.
    const auto sample = [&](int at) {
      return param->range.min + (param->range.max - param->range.min) * static_cast<float>(at) / samples;
    };
    int first = 0;
    for (int at = 0; at <= samples; ++at) {
      const std::string name = entry.name(sample(at));
      // The end of the range is tested first, so no sample past the maximum is named.
      const bool ends = at == samples || entry.name(sample(at + 1)) != name;
      if (!ends) continue;
      // A name that comes back later in the range keeps the value from its first run.
      bool seen = false;
      for (const auto& step : steps.steps) seen = seen || step.name == name;
      // The middle, moved to the nearest hundredth of the range inside the step
      // (what the preview's panel then shows).
      const int middle = (first + at) / 2;
      // On a range of 0 to 1, a step over samples 0 to 332 has middle 166, which rounds to 170:
      // value 0.17. One over 331 to 334 has middle 332, which rounds to 330, outside the step, so
      // 332 stays.
      const int rounded = (middle + samples / 200) / (samples / 100) * (samples / 100);
      if (!seen) steps.steps.push_back({name, sample(rounded >= first && rounded <= at ? rounded : middle)});
      first = at + 1;
    }
    known.push_back(std::move(steps));
  }
  return known;
}

// Empty for a parameter without named steps, and so for each one of another plug-in.
std::string ParameterBands::nameOf(uint32_t index, float value) const {
  for (const Banded& entry : banded)
    if (entry.index == index) return entry.name(value);
  return std::string();
}

}  // namespace tessaloquin_knowledge
