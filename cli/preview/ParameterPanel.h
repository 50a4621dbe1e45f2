// The preview's panel: a control for every plug-in parameter, the frame time,
// the keys and what watch mode did; and the plug-in's messages. Drawn with Dear
// ImGui between PreviewWindow::beginFrame and drawPanel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/PluginInstance.h"
#include "parameters/ParameterNames.h"
#include "preview/ParameterControls.h"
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
