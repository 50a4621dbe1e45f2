#include "tessaloquin_knowledge/ParameterBands.h"

#include "plugin/ShapeKinds.h"
#include "tessaloquin_knowledge/ParameterAliases.h"

namespace tessaloquin_knowledge {

const char* shapeKindName(float shapeType) { return plugin::shapekind::drawnForSlider(shapeType).name; }

const char* paletteModeName(float paletteMode) {
  if (paletteMode < 0.2f) return "one colour";
  if (paletteMode < 0.4f) return "gradient";
  return "rainbow";
}

const char* mirrorFoldName(float mirrorMode) {
  if (mirrorMode > 0.8f) return "16-way";
  if (mirrorMode > 0.6f) return "8-way";
  if (mirrorMode > 0.4f) return "4-way";
  if (mirrorMode > 0.2f) return "2-way";
  return "none";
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

std::string ParameterBands::nameOf(uint32_t index, float value) const {
  for (const Banded& entry : banded)
    if (entry.index == index) return entry.name(value);
  return std::string();
}

}  // namespace tessaloquin_knowledge
