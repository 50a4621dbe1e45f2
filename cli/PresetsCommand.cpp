// `tessaloquin presets`: the shipped presets by name, each with what it shows,
// and the folder they are in.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#include "cli/Commands.h"
#include "parameters/PresetLibrary.h"

namespace cli {

CLI::App& addPresetsCommand(CLI::App& app) {
  // The app owns the subcommand, so the returned reference is good for as long as the app lives.
  return *app.add_subcommand(
      "presets", "List the shipped presets that --preset NAME takes, each with what it shows, and their folder");
}

int runPresets() {
  const std::string folder = parameters::shippedPresetFolder();
  // An empty path means that neither place was found; it is refused before the list is asked for.
  if (folder.empty())
    throw CommandFailure(
        "the shipped presets are not there: neither a presets folder beside the tool nor "
        "../share/tessaloquin/presets");
  const std::vector<parameters::ShippedPreset> presets = parameters::shippedPresets();
  std::printf("Presets in %s (--preset NAME):\n", folder.c_str());
  // A first pass finds the longest name so that the descriptions start in one column: names of 4
  // and 9 bytes both take 9. With no presets only the heading is printed.
  size_t width = 0;
  for (const parameters::ShippedPreset& preset : presets) width = std::max(width, preset.name.size());
  for (const parameters::ShippedPreset& preset : presets)
    std::printf("  %-*s  %s\n", static_cast<int>(width), preset.name.c_str(),
                preset.description.empty() ? "(no description)" : preset.description.c_str());
  return 0;
}

}  // namespace cli
