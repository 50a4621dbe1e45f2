#include "GalleryLayout.h"

namespace {

// In the order of the shader's kind index.
const char* const kindNames[10] = {"circle", "box",   "triangle", "hexagon", "star",
                                   "cross",  "ring",  "heart",    "rhombus", "moon"};

// A value inside each step the shader cuts 0..1 into: kind k for int(v * 9.9) == k.
float kindValue(int kind) { return 0.05f + 0.1f * static_cast<float>(kind); }

}  // namespace

std::vector<GalleryRow> tessaloquinGallery() {
  std::vector<GalleryRow> rows(3);
  for (int kind = 0; kind < 10; ++kind) {
    rows[0].cells.push_back({std::string(kindNames[kind]) + " fill",
                             {{"Shape Type", kindValue(kind)}, {"Fill/Stroke", 1.0f}}});
    rows[1].cells.push_back({std::string(kindNames[kind]) + " stroke",
                             {{"Shape Type", kindValue(kind)}, {"Fill/Stroke", 0.0f}}});
  }
  // Palettes on filled hexagons, where the gradient shows; folds on outlined hexagons.
  const std::pair<const char*, float> palettes[3] = {{"manual", 0.1f}, {"gradient", 0.3f}, {"rainbow", 0.7f}};
  for (const auto& [name, value] : palettes) {
    rows[2].cells.push_back({std::string(name) + " palette",
                             {{"Shape Type", kindValue(3)}, {"Fill/Stroke", 1.0f}, {"Palette Mode", value}}});
  }
  for (int level = 0; level < 5; ++level) {
    rows[2].cells.push_back({"fold " + std::to_string(level),
                             {{"Shape Type", kindValue(3)}, {"Mirror Mode", 0.1f + 0.2f * static_cast<float>(level)}}});
  }
  return rows;
}
