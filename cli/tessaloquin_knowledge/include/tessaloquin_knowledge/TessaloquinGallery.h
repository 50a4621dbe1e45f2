// The layout of the gallery's contact sheet, which is KLYD Tessaloquin's alone.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tessaloquin_knowledge {

// What the contact sheet of KLYD Tessaloquin shows: every shape kind
// filled and outlined, each palette, each mirror-fold level. Cells name their
// parameters by display name and are resolved like --set.
struct GalleryCell {
  std::string label;
  std::vector<std::pair<std::string, float>> values;  // display name, value
};

struct GalleryRow {
  std::vector<GalleryCell> cells;
};

// Its rows, cells named from the plug-in's own table of shape kinds.
std::vector<GalleryRow> tessaloquinGallery();

}  // namespace tessaloquin_knowledge
