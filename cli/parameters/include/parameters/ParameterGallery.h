// The contact sheet `gallery` draws of a plug-in it has no layout for, made
// from its parameters alone: the first row the defaults and, beside them, each
// boolean the other way and each event fired on the frame shown; then a row
// for each option, a cell for each element (the first `maxOptionCells`); then a
// row for each other parameter that takes a number, at the bottom, the middle
// and the top of its range. Text and file parameters keep the values the
// command gives them.
#pragma once

#include <string>
#include <vector>

#include "parameters/ParameterAssignments.h"
#include "parameters/ParameterNames.h"

namespace parameters {

constexpr size_t maxOptionCells = 16;

struct GalleryCellValues {
  std::string label;
  std::vector<ParameterAssignment> values;  // over the command's own settings
};

struct GalleryRowValues {
  std::vector<GalleryCellValues> cells;
};

// The rows for the parameters of `names`, each event fired before `frame`, the frame every cell shows.
std::vector<GalleryRowValues> parameterGallery(const ParameterNames& names, long frame);

}  // namespace parameters
