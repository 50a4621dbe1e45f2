/*
 * Gathers settings in rising precedence, then sends them to a plug-in instance in that order.
 * Nothing here removes duplicates: with 0.2 from the preset and 0.7 from --set for one parameter,
 * 0.7 is sent last.
 */
#include "ParameterSettings.h"

#include "PresetFile.h"

bool collectSettings(const ParameterNames& names, const std::string& presetPath,
                     const std::vector<std::string>& assignments,
                     std::vector<ParameterAssignment>& settings, std::string& error) {
  if (!presetPath.empty() && !loadPreset(presetPath, names, settings, error)) return false;
  for (const std::string& text : assignments) {
    ParameterAssignment assignment{};
    // On failure `settings` keeps the entries added so far.
    if (!parseAssignment(text, names, assignment, error)) return false;
    settings.push_back(assignment);
  }
  return true;
}

bool applySettings(const host::PluginInstance& instance,
                   const std::vector<ParameterAssignment>& settings, std::string& error) {
  for (const ParameterAssignment& setting : settings) {
    // Stops at the first refusal; values sent before it are not undone.
    if (instance.setParameter(setting.index, setting.value) != FF_SUCCESS) {
      error = "the plug-in refused the value " + std::to_string(setting.value) + " for parameter " +
              std::to_string(setting.index);
      return false;
    }
  }
  return true;
}
