#include "preview/ParameterControls.h"

#include <cstdio>

#include "parameters/OptionElements.h"

namespace preview {

ParameterControl controlFor(const host::ParameterInfo& param, const parameters::ParameterAssignment& value,
                            const tessaloquin_knowledge::ParameterBands& bands) {
  ParameterControl control;
  char number[32];
  std::snprintf(number, sizeof number, "%.3f", static_cast<double>(value.value));
  if (host::takesText(param.type)) {
    control.kind = ControlKind::TextBox;
    control.shown = value.text.value_or(std::string());
  } else if (param.type == FF_TYPE_EVENT) {
    control.kind = ControlKind::Button;
  } else if (param.type == FF_TYPE_OPTION && !param.elements.empty()) {
    control.kind = ControlKind::Options;
    const host::ParameterElement* element = parameters::elementWithValue(param, value.value);
    control.shown = element ? element->name : std::string(number);
  } else if (param.type == FF_TYPE_BOOLEAN) {
    control.kind = ControlKind::Checkbox;
    control.checked = value.value > 0.5f;
    if (value.value != 0.0f && value.value != 1.0f) control.oddValue = number;
  } else {
    control.band = bands.nameOf(param.index, value.value);
  }
  return control;
}

}  // namespace preview
