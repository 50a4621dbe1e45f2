/*
 * Draws one immediate-mode window per call: status and key hints, then the sliders. No value is
 * kept here; each slider starts from the instance's current value and writes back only when moved.
 */
#include "ParameterPanel.h"

#include <imgui.h>

void drawParameterPanel(const ParameterNames& names, const host::PluginInstance& instance,
                        const PanelStatus& status) {
  // FirstUseEver leaves a window the user has moved or resized alone; height 0 fits the content.
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(420, 0), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.8f);
  ImGui::Begin(status.pluginName.c_str());
  ImGui::Text("frame %ld   %.1f ms a frame   %.0f fps shown", status.frame, status.frameMilliseconds,
              static_cast<double>(ImGui::GetIO().Framerate));
  ImGui::TextDisabled("S save frame and preset   R defaults");
  ImGui::TextDisabled("Space %s   Esc quit", status.paused ? "run" : "pause");
  if (!status.lastSaved.empty()) ImGui::TextDisabled("saved %s", status.lastSaved.c_str());
  ImGui::Separator();
  ImGui::PushItemWidth(-130);
  for (const host::ParameterInfo& param : names.parameters()) {
    float value = instance.parameter(param.index);
    // ImGui hides what follows "##" but includes it in the ID, so parameters with equal names keep
    // separate sliders.
    const std::string label = param.name + "##" + std::to_string(param.index);
    if (ImGui::SliderFloat(label.c_str(), &value, param.range.min, param.range.max, "%.3f"))
      instance.setParameter(param.index, value);
  }
  ImGui::PopItemWidth();
  ImGui::End();
}
