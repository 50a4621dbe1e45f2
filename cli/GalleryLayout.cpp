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
  // The last row looks at all twenty shapes from further out: the palettes on
  // filled hexagons, where the gradient shows, the folds on outlined ones.
  const std::vector<std::pair<std::string, float>> wide = {
      {"Shape Type", kindValue(3)}, {"Shape Count", 1.0f}, {"Zoom / Camera", 0.1f}};
  const std::pair<const char*, float> palettes[3] = {{"manual", 0.1f}, {"gradient", 0.3f}, {"rainbow", 0.7f}};
  for (const auto& [name, value] : palettes) {
    GalleryCell cell{std::string(name) + " palette", wide};
    cell.values.push_back({"Fill/Stroke", 1.0f});
    cell.values.push_back({"Palette Mode", value});
    rows[2].cells.push_back(cell);
  }
  for (int level = 0; level < 5; ++level) {
    GalleryCell cell{"fold " + std::to_string(level), wide};
    cell.values.push_back({"Mirror Mode", 0.1f + 0.2f * static_cast<float>(level)});
    rows[2].cells.push_back(cell);
  }
  return rows;
}
