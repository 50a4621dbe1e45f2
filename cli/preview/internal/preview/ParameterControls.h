// How the preview's panel shows each parameter, decided from its type and
// value alone (ParameterPanel draws it with Dear ImGui).
#pragma once

#include <string>

#include "host/PluginLibrary.h"
#include "parameters/ParameterAssignments.h"
#include "tessaloquin_knowledge/ParameterBands.h"

namespace preview {

// How one parameter shows: a boolean (FFGL type 0) as a checkbox, ticked above
// 0.5 as the plug-in reads it, with the value beside it when it is neither 0
// nor 1; an event as a button that fires it; an option as a list of its
// elements, showing the one whose value it holds (else the number), or as a
// slider when it names no elements; a text or file parameter as
// a text box with its text; any other as a slider, with the name of the step
// the value is in beside the value for the sliders cut into steps
// (ParameterBands).
enum class ControlKind { Slider, Checkbox, Button, Options, TextBox };

struct ParameterControl {
  ControlKind kind = ControlKind::Slider;
  bool checked = false;
  std::string oddValue;  // a checkbox's value when it is neither 0 nor 1
  std::string band;      // a slider's step
  std::string shown;     // the element an option shows (its number when it is no element's); a text box's text
};

// `value` is the plug-in's answer to code 9: the number, or for a text or
// file parameter its text.
ParameterControl controlFor(const host::ParameterInfo& param, const parameters::ParameterAssignment& value,
                            const tessaloquin_knowledge::ParameterBands& bands);

}  // namespace preview
