// What the tests of the tool's parameter reading share: a parameter as a
// plug-in would describe it, and a folder for preset files.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "host/ParameterInfo.h"

namespace parameter_lists {

inline host::ParameterInfo parameter(uint32_t index, const std::string& name,
                                     host::ParameterKind kind = host::ParameterKind::Standard,
                                     host::ParameterRange range = host::ParameterRange{0.0f, 1.0f}) {
  host::ParameterInfo param;
  param.index = index;
  param.name = name;
  param.kind = kind;
  param.range = range;
  return param;
}

// A fresh folder for preset files, removed with them.
class PresetFolder {
 public:
  PresetFolder()
      : root(std::filesystem::temp_directory_path() /
             ("tessaloquin-presets-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    std::filesystem::create_directories(root);
  }
  ~PresetFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  PresetFolder(const PresetFolder&) = delete;
  PresetFolder& operator=(const PresetFolder&) = delete;

  // The path of `name` in the folder.
  std::string path(const std::string& name) const { return (root / name).string(); }
  // Writes `text` as the file `name` of the folder; its path.
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name)) << text;
    return path(name);
  }

 private:
  std::filesystem::path root;
};

}  // namespace parameter_lists
