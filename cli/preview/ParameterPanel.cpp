/*
 * Draws the parameter panel and the message window in ImGui's immediate mode, so both are built
 * anew each frame. For each parameter, drawControl reads the instance's current value, has
 * controlFor choose the widget, and writes back to the instance only when the user changes
 * something. No parameter value is stored here between frames, so a value changed elsewhere shows
 * up in the next frame. Both functions need an ImGui frame already begun.
 */
#include "ParameterPanel.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

namespace preview {

namespace {

constexpr float panelMargin = 10.0f;
constexpr float panelWidth = 420.0f;
constexpr float labelColumn = 130.0f;  // room right of each control for the parameter's name

// The panel's width: its own, or the window's less the margins when that is narrower.
float widthWithin(const ImVec2& display) {
  // A display 800 wide gives 420, one 300 wide gives 280, and one 170 wide gives the floor of 160
  // rather than 150.
  return std::max(160.0f, std::min(panelWidth, display.x - 2.0f * panelMargin));
}

// `text` as literal text of an ImGui format.
std::string escapedForFormat(const std::string& text) {
  // SliderFloat runs its format through printf rules, so a band named "50% wet" has to go in as
  // "50%% wet" to be shown as written.
  std::string escaped;
  for (char c : text) {
    escaped += c;
    if (c == '%') escaped += '%';
  }
  return escaped;
}

// The parameter's name in the sliders' label column, after a control that has none.
void nameInLabelColumn(const host::ParameterInfo& param, float nameAt) {
  ImGui::SameLine(nameAt);
  ImGui::TextUnformatted(param.name.c_str());
}

// One parameter's widget and the sending of its edit. An event that was fired is added to `fired`.
void drawControl(const host::ParameterInfo& param, const tessaloquin_knowledge::ParameterBands& bands,
                 const host::PluginInstance& instance, std::vector<uint32_t>& fired) {
  const parameters::ParameterAssignment value = parameters::currentValue(instance, param);
  const ParameterControl control = controlFor(param, value, bands);
  // ImGui hides a label from "##" on but still counts it in the widget's identity, so two
  // parameters of the same name stay separate controls.
  const std::string id = "##" + std::to_string(param.index);
  // Taken before the widget is drawn, because drawing moves the cursor. It is where ImGui puts a
  // slider's own label, so names beside buttons and checkboxes line up with the others.
  const float nameAt = ImGui::GetCursorPosX() + ImGui::CalcItemWidth() + ImGui::GetStyle().ItemInnerSpacing.x;
  switch (control.kind) {
    case ControlKind::Slider: {
      float moved = value.value;
      const std::string format = control.band.empty() ? "%.3f" : "%.3f  " + escapedForFormat(control.band);
      if (ImGui::SliderFloat((param.name + id).c_str(), &moved, param.range.min, param.range.max, format.c_str()))
        instance.setParameter(param.index, moved);
      return;
    }
    case ControlKind::TextBox: {
      // InputText edits in place and needs a terminated buffer with room to type: at least 1024
      // bytes, or the text plus 256, so 2000 characters get 2256. The zero fill supplies the
      // terminator after the copy.
      std::vector<char> buffer(std::max<size_t>(1024, control.shown.size() + 256), '\0');
      std::copy(control.shown.begin(), control.shown.end(), buffer.begin());
      if (ImGui::InputText((param.name + id).c_str(), buffer.data(), buffer.size()))
        instance.setParameterText(param.index, buffer.data());
      return;
    }
    case ControlKind::Options: {
      if (ImGui::BeginCombo((param.name + id).c_str(), control.shown.c_str())) {
        for (size_t i = 0; i < param.elements.size(); ++i) {
          const host::ParameterElement& element = param.elements[i];
          const bool selected = element.value == value.value;
          // The position after "##" keeps elements of the same name apart in the list.
          if (ImGui::Selectable((element.name + "##" + std::to_string(i)).c_str(), selected))
            instance.setParameter(param.index, element.value);
        }
        ImGui::EndCombo();
      }
      return;
    }
    case ControlKind::Button:
      // Only an event whose setting to 1 succeeded is listed, so the caller sets back to 0 just
      // those.
      if (ImGui::Button(("fire" + id).c_str()) && host::succeeded(instance.setParameter(param.index, 1.0f)))
        fired.push_back(param.index);
      return nameInLabelColumn(param, nameAt);
    case ControlKind::Checkbox: {
      bool checked = control.checked;
      // A click writes exactly 0 or 1, which also ends an odd value in between.
      if (ImGui::Checkbox(id.c_str(), &checked)) instance.setParameter(param.index, checked ? 1.0f : 0.0f);
      if (!control.oddValue.empty()) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", control.oddValue.c_str());
      }
      return nameInLabelColumn(param, nameAt);
    }
  }
}

}  // namespace

void drawParameterPanel(const parameters::ParameterNames& names, const tessaloquin_knowledge::ParameterBands& bands,
                        const host::PluginInstance* instance, const PanelStatus& status,
                        std::vector<uint32_t>& fired) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float width = widthWithin(display);
  // Placed once only, so the user can drag the panel elsewhere and it stays there.
  ImGui::SetNextWindowPos(ImVec2(panelMargin, panelMargin), ImGuiCond_FirstUseEver);
  // Equal least and greatest widths fix the width, while the height follows the content up to the
  // window's height less the margins.
  ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f),
                                      ImVec2(width, std::max(100.0f, display.y - 2.0f * panelMargin)));
  ImGui::SetNextWindowBgAlpha(0.8f);
  // One window whatever the title: a reloaded plug-in may have another name.
  ImGui::Begin((status.pluginName + "###parameters").c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::Text("frame %ld   %.1f ms a frame   %.1f fps shown at %d Hz", status.frame, status.frameMilliseconds,
              status.reachedRate, status.hostRate);
  ImGui::TextDisabled("S save frame and preset   R defaults   H panel");
  ImGui::TextDisabled("Space %s   F fullscreen   Esc quit", status.paused ? "run" : "pause");
  if (!status.watchedFile.empty()) {
    ImGui::TextWrapped("watching %s", status.watchedFile.c_str());
    if (!status.lastReload.empty()) ImGui::TextDisabled("reloaded %s", status.lastReload.c_str());
  }
  if (!status.lastSaved.empty()) ImGui::TextWrapped("saved %s", status.lastSaved.c_str());
  ImGui::Separator();
  if (instance != nullptr) {
    // A negative width makes each control end that far from the panel's right edge, which leaves
    // the label column free.
    ImGui::PushItemWidth(-labelColumn);
    for (const host::ParameterInfo& param : names.parameters()) drawControl(param, bands, *instance, fired);
    ImGui::PopItemWidth();
  } else {
    ImGui::TextDisabled("no instance: the messages below say why");
  }
  ImGui::End();
}

void drawPluginMessages(const std::string& heading, const std::string& messages, bool failure) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float width = std::max(160.0f, display.x - 2.0f * panelMargin);
  // The pivot (0, 1) pins the window's bottom left corner, so longer messages grow upwards, to at
  // most half the display's height or 60 if that is more.
  ImGui::SetNextWindowPos(ImVec2(panelMargin, display.y - panelMargin), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(width, std::max(60.0f, display.y * 0.5f)));
  ImGui::SetNextWindowBgAlpha(0.9f);
  ImGui::Begin("Plug-in messages", nullptr,
               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoFocusOnAppearing);
  if (failure) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.35f, 0.3f, 1.0f));
  ImGui::TextWrapped("%s", heading.c_str());
  if (!messages.empty()) ImGui::TextWrapped("%s", messages.c_str());
  // Has to match the push above under the same condition, or ImGui's style stack goes out of
  // balance.
  if (failure) ImGui::PopStyleColor();
  ImGui::End();
}

}  // namespace preview
