// What the contact sheet of this project's plug-in shows: every shape kind
// filled and outlined, each palette, each mirror-fold level. Cells name their
// parameters by display name and are resolved like --set.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct GalleryCell {
  std::string label;
  std::vector<std::pair<std::string, float>> values;  // display name, value
};

struct GalleryRow {
  std::vector<GalleryCell> cells;
};

std::vector<GalleryRow> tessaloquinGallery();
