#include "tessaloquin_knowledge/TessaloquinGallery.h"

#include "plugin/ShapeKinds.h"
#include "plugin/SliderSteps.h"
#include "tessaloquin_knowledge/ParameterBands.h"

namespace tessaloquin_knowledge {

std::vector<GalleryRow> tessaloquinGallery() {
  std::vector<GalleryRow> rows(3);
  for (int kind = 0; kind < plugin::shapekind::count; ++kind) {
    const std::string name = plugin::shapekind::kinds[kind].name;
    const float value = plugin::shapekind::sliderValue(kind);
    rows[0].cells.push_back({name + " filled", {{"Shape Type", value}, {"Fill/Stroke", 1.0f}}});
    rows[1].cells.push_back({name + " outline", {{"Shape Type", value}, {"Fill/Stroke", 0.0f}}});
  }
  // The last row looks at all twenty shapes from further out: the palettes on
  // filled hexagons, where the gradient shows, the folds on outlined ones.
  constexpr int hexagon = plugin::shapekind::indexNamed("hexagon");
  static_assert(hexagon >= 0, "a kind of the table");
  const std::vector<std::pair<std::string, float>> wide = {
      {"Shape Type", plugin::shapekind::sliderValue(hexagon)}, {"Shape Count", 1.0f}, {"Zoom / Camera", 0.1f}};
  // Named as the preview and the performers' text name the steps.
  for (int palette = 0; palette < plugin::palette::count; ++palette) {
    const float value = plugin::palette::sliderValue(palette);
    GalleryCell cell{paletteModeName(value), wide};
    cell.values.push_back({"Fill/Stroke", 1.0f});
    cell.values.push_back({"Palette Mode", value});
    rows[2].cells.push_back(cell);
  }
  for (int levels = 0; levels <= plugin::mirror::levels; ++levels) {
    const float value = plugin::mirror::sliderValue(levels);
    GalleryCell cell{std::string("mirror ") + mirrorFoldName(value), wide};
    cell.values.push_back({"Mirror Mode", value});
    rows[2].cells.push_back(cell);
  }
  return rows;
}

}  // namespace tessaloquin_knowledge
