// The preview's panel: a slider for every plug-in parameter, the frame time and
// the keys. Drawn with Dear ImGui between PreviewWindow::beginFrame and drawPanel.
#pragma once

#include <string>
#include <vector>

#include "ParameterNames.h"
#include "PluginInstance.h"

struct PanelStatus {
  std::string pluginName;
  long frame = 0;
  double frameMilliseconds = 0.0;  // the plug-in's draw of the last frame
  bool paused = false;
  std::string lastSaved;
};

// Shows the sliders at the instance's current values and sends the values the
// user moves to the instance.
void drawParameterPanel(const ParameterNames& names, const host::PluginInstance& instance,
                        const PanelStatus& status);
