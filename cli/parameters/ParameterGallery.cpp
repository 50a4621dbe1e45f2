#include "parameters/ParameterGallery.h"

namespace parameters {

namespace {

ParameterAssignment valueOf(const host::ParameterInfo& param, float value) {
  ParameterAssignment assignment;
  assignment.index = param.index;
  assignment.value = value;
  return assignment;
}

bool takesAnyNumber(uint32_t type) {
  return !host::takesText(type) && type != FF_TYPE_BOOLEAN && type != FF_TYPE_EVENT && type != FF_TYPE_OPTION &&
         type != FF_TYPE_BUFFER;
}

}  // namespace

std::vector<GalleryRowValues> parameterGallery(const ParameterNames& names, long frame) {
  std::vector<GalleryRowValues> rows(1);
  rows.front().cells.push_back({"defaults", {}});
  for (const host::ParameterInfo& param : names.parameters()) {
    const std::string key = names.keyOf(param);
    if (param.type == FF_TYPE_BOOLEAN) {
      const bool on = param.defaultValue <= 0.5f;
      rows.front().cells.push_back({key + (on ? " on" : " off"), {valueOf(param, on ? 1.0f : 0.0f)}});
    } else if (param.type == FF_TYPE_EVENT) {
      ParameterAssignment fired = valueOf(param, 1.0f);
      fired.fireFrame = frame;
      rows.front().cells.push_back({key + " fired", {fired}});
    }
  }
  for (const host::ParameterInfo& param : names.parameters()) {
    if (param.type != FF_TYPE_OPTION || param.elements.empty()) continue;
    GalleryRowValues row;
    for (size_t i = 0; i < param.elements.size() && i < maxOptionCells; ++i)
      row.cells.push_back(
          {names.keyOf(param) + " " + param.elements[i].name, {valueOf(param, param.elements[i].value)}});
    rows.push_back(std::move(row));
  }
  for (const host::ParameterInfo& param : names.parameters()) {
    if (!takesAnyNumber(param.type)) continue;
    GalleryRowValues row;
    const float middle = param.range.min + (param.range.max - param.range.min) / 2.0f;
    for (const float value : {param.range.min, middle, param.range.max})
      row.cells.push_back({names.keyOf(param) + " " + numberText(value), {valueOf(param, value)}});
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace parameters
