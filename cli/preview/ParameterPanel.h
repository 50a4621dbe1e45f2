// The preview's panel: a control for every plug-in parameter, the frame time,
// the keys and what watch mode did; and the plug-in's messages. Drawn with Dear
// ImGui between PreviewWindow::beginFrame and drawPanel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/PluginInstance.h"
#include "parameters/ParameterAssignments.h"
#include "parameters/ParameterNames.h"
#include "tessaloquin_knowledge/ParameterBands.h"

namespace preview {

struct PanelStatus {
  std::string pluginName;
  long frame = 0;
  double frameMilliseconds = 0.0;  // the plug-in's draw of the last frame
  int hostRate = 60;               // the pace asked
  double reachedRate = 0.0;        // frames a second shown over the last second
  bool paused = false;
  std::string lastSaved;
  std::string watchedFile;  // empty when the preview does not watch the library
  std::string lastReload;   // when and at which frame the library was last reloaded
};

// How one parameter shows: a boolean (FFGL type 0) as a checkbox, ticked above
// 0.5 as the plug-in reads it, with the value beside it when it is neither 0
// nor 1; an event as a button that fires it; an option as a list of its
// elements, showing the one whose value it holds; a text or file parameter as
// a text box with its text; any other as a slider, with the name of the step
// the value is in beside the value for the sliders cut into steps
// (ParameterBands).
enum class ControlKind { Slider, Checkbox, Button, Options, TextBox };

struct ParameterControl {
  ControlKind kind = ControlKind::Slider;
  bool checked = false;
  std::string oddValue;  // a checkbox's value when it is neither 0 nor 1; an option's that is no element's
  std::string band;      // a slider's step
  std::string shown;     // the element an option shows; a text box's text
};

// `value` is the plug-in's answer to code 9: the number, or for a text or
// file parameter its text.
ParameterControl controlFor(const host::ParameterInfo& param, const parameters::ParameterAssignment& value,
                            const tessaloquin_knowledge::ParameterBands& bands);

// The panel, sized to what it holds (scrolling only when the window is too
// low for it). Shows the controls at the instance's current values and sends
// the values the user sets to the instance; only the status without an
// instance. An event's button sets it to 1 and adds it to `fired`, for the
// caller to set back to 0 once a frame has seen it.
void drawParameterPanel(const parameters::ParameterNames& names, const tessaloquin_knowledge::ParameterBands& bands,
                        const host::PluginInstance* instance, const PanelStatus& status, std::vector<uint32_t>& fired);

// `heading` and the plug-in's `messages` across the bottom of the window, in
// red for a `failure`.
void drawPluginMessages(const std::string& heading, const std::string& messages, bool failure);

}  // namespace preview
