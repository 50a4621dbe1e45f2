/*
 * Chooses how one parameter appears in the panel, without drawing anything. The parameter's kind
 * and current value go in, and the returned ParameterControl tells drawControl which widget to
 * draw and with what text.
 */
#include "preview/ParameterControls.h"

#include <cstdio>

#include "parameters/OptionElements.h"

namespace preview {

ParameterControl controlFor(const host::ParameterInfo& param, const parameters::ParameterAssignment& value,
                            const tessaloquin_knowledge::ParameterBands& bands) {
  ParameterControl control;
  char number[32];
  std::snprintf(number, sizeof number, "%.3f", static_cast<double>(value.value));
  if (host::takesText(param.kind)) {
    control.kind = ControlKind::TextBox;
    control.shown = value.text.value_or(std::string());
  } else if (param.kind == host::ParameterKind::Event) {
    control.kind = ControlKind::Button;
  } else if (param.kind == host::ParameterKind::Option && !param.elements.empty()) {
    // An option without elements does not get here: it falls through to the last branch like a
    // plain number.
    control.kind = ControlKind::Options;
    const host::ParameterElement* element = parameters::elementWithValue(param, value.value);
    // A value that matches no element is shown as its number.
    control.shown = element ? element->name : std::string(number);
  } else if (param.kind == host::ParameterKind::Boolean) {
    control.kind = ControlKind::Checkbox;
    control.checked = value.value > 0.5f;
    // 0.7 is ticked and also kept as "0.700"; exactly 0 or 1 leaves oddValue empty.
    if (value.value != 0.0f && value.value != 1.0f) control.oddValue = number;
  } else {
    control.band = bands.nameOf(param.index, value.value);
  }
  return control;
}

}  // namespace preview
