/*
 * Finds the shipped preset files on disk and turns what a person typed into a file path.
 * presetFileOf first decides whether the text is already a path; only a plain name leads to
 * shippedPresets, which lists the folder shippedPresetFolder picks and reads each file for its
 * description. Nothing is cached, so each call looks at the disk again.
 */
#include "parameters/PresetLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/FileExtension.h"
#include "platform/SystemPaths.h"

namespace parameters {

namespace {

namespace fs = std::filesystem;

bool isFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// The preset's "description", when it is a string; its first line.
std::string descriptionOf(const std::string& path) {
  std::ifstream file(path);
  // With exceptions off, a missing or malformed file parses to a discarded value, which is not an
  // object, so the preset is still listed, with an empty description.
  const nlohmann::json preset = nlohmann::json::parse(file, nullptr, false);
  if (!preset.is_object() || !preset.contains("description") || !preset["description"].is_string()) return {};
  const std::string text = preset["description"].get<std::string>();
  return text.substr(0, text.find('\n'));
}

std::string namesOf(const std::vector<ShippedPreset>& presets) {
  std::string names;
  for (const ShippedPreset& preset : presets) names += (names.empty() ? "" : ", ") + preset.name;
  return names;
}

}  // namespace

std::string shippedPresetFolder() {
  const std::string tool = platform::toolFolder();
  if (tool.empty()) return {};
  // Normalizing works on the text of the path: a tool in /opt/bin gives /opt/share/..., not
  // /opt/bin/../share/....
  for (const fs::path& folder :
       {fs::path(tool) / "presets", fs::path(tool) / ".." / "share" / "tessaloquin" / "presets"})
    if (isFolder(folder)) return folder.lexically_normal().string();
  return {};
}

std::vector<ShippedPreset> shippedPresets() {
  std::vector<ShippedPreset> presets;
  const std::string folder = shippedPresetFolder();
  if (folder.empty()) return presets;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (platform::extensionOf(entry.path().string()) != ".json" || isFolder(entry.path())) continue;
    const std::string path = entry.path().string();
    presets.push_back({entry.path().stem().string(), path, descriptionOf(path)});
  }
  // Directory iteration has no set order; the sort makes listings and messages repeatable.
  std::sort(presets.begin(), presets.end(),
            [](const ShippedPreset& a, const ShippedPreset& b) { return a.name < b.name; });
  return presets;
}

platform::Result<std::string> presetFileOf(const std::string& text) {
  std::error_code statusError;
  // The text alone can make it a path: "missing.json" is returned as it stands, whether or not the
  // file exists. An existing "moon" in the working directory wins over a shipped preset of that
  // name.
  const bool isPath = text.find('/') != std::string::npos || text.find('\\') != std::string::npos ||
                      platform::extensionOf(text) == ".json" || fs::exists(text, statusError);
  if (isPath) return text;
  const std::vector<ShippedPreset> presets = shippedPresets();
  for (const ShippedPreset& preset : presets)
    if (preset.name == text) return preset.path;
  const std::string folder = shippedPresetFolder();
  if (folder.empty())
    return platform::fail("no preset is named '" + text +
                          "', and the shipped presets are not there (a presets folder beside the tool, or "
                          "../share/tessaloquin/presets); give a preset's path");
  return platform::fail("no preset is named '" + text + "'; the presets in " + folder + " are " + namesOf(presets) +
                        " (tessaloquin presets describes them), or give a preset's path");
}

}  // namespace parameters
