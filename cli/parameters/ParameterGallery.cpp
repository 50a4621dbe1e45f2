/*
 * Lays out a gallery of parameter values as rows of labelled cells. The first row holds the
 * defaults, each boolean flipped and each event fired; then comes a row for each option with
 * elements, and a row for each parameter that takes any number. A cell lists only the one
 * parameter it changes, and the defaults cell lists none.
 */
#include "parameters/ParameterGallery.h"

namespace parameters {

namespace {

ParameterAssignment valueOf(const host::ParameterInfo& param, float value) {
  ParameterAssignment assignment;
  assignment.index = param.index;
  assignment.value = value;
  return assignment;
}

bool takesAnyNumber(host::ParameterKind kind) {
  return !host::takesText(kind) && kind != host::ParameterKind::Boolean && kind != host::ParameterKind::Event &&
         kind != host::ParameterKind::Option && kind != host::ParameterKind::Buffer;
}

}  // namespace

std::vector<GalleryRowValues> parameterGallery(const ParameterNames& names, long frame) {
  std::vector<GalleryRowValues> rows(1);
  rows.front().cells.push_back({"defaults", {}});
  for (const host::ParameterInfo& param : names.parameters()) {
    const std::string key = names.keyOf(param);
    if (param.kind == host::ParameterKind::Boolean) {
      // Shows the state the defaults cell does not: a default of 0 gives an "on" cell, a default
      // of 1 an "off" cell.
      const bool on = param.defaultValue <= 0.5f;
      rows.front().cells.push_back({key + (on ? " on" : " off"), {valueOf(param, on ? 1.0f : 0.0f)}});
    } else if (param.kind == host::ParameterKind::Event) {
      ParameterAssignment fired = valueOf(param, 1.0f);
      fired.fireFrame = frame;
      rows.front().cells.push_back({key + " fired", {fired}});
    }
  }
  for (const host::ParameterInfo& param : names.parameters()) {
    if (param.kind != host::ParameterKind::Option || param.elements.empty()) continue;
    GalleryRowValues row;
    // Elements from position `maxOptionCells` on get no cell.
    for (size_t i = 0; i < param.elements.size() && i < maxOptionCells; ++i)
      row.cells.push_back(
          {names.keyOf(param) + " " + param.elements[i].name, {valueOf(param, param.elements[i].value)}});
    rows.push_back(std::move(row));
  }
  for (const host::ParameterInfo& param : names.parameters()) {
    if (!takesAnyNumber(param.kind)) continue;
    GalleryRowValues row;
    // Half the span is added to the lower limit: a range of 2 to 10 gives 2 + 8/2 = 6.
    const float middle = param.range.min + (param.range.max - param.range.min) / 2.0f;
    for (const float value : {param.range.min, middle, param.range.max})
      row.cells.push_back({names.keyOf(param) + " " + numberText(value), {valueOf(param, value)}});
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace parameters
