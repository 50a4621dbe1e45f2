// The presets that ship with the tool, found by name: the .json files of the
// `presets` folder beside the tool (where the build puts them) or, for an
// installed tool (bin/tessaloquin), of ../share/tessaloquin/presets; the
// first of the two that exists is the one used, and the one named in lists.
#pragma once

#include <optional>
#include <string>
#include <vector>
#include "platform/Result.h"

namespace parameters {

struct ShippedPreset {
  std::string name;  // the file name without .json
  std::string path;
  std::string description;  // its "description", one line; empty when it has none
};

// The folder of the shipped presets; empty when neither is there.
std::string shippedPresetFolder();

// The shipped presets by name, in name order.
std::vector<ShippedPreset> shippedPresets();

// The file `text` names: a path when it has a folder in it or ends in .json
// or is a file, else the shipped preset of that name; a one-line reason
// listing the shipped presets for an unknown name.
platform::Result<std::string> presetFileOf(const std::string& text);

}  // namespace parameters
