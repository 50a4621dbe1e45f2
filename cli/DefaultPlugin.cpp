#include "DefaultPlugin.h"

#include <filesystem>
#include <system_error>

#ifndef TESSALOQUIN_PLUGIN_FILE
#define TESSALOQUIN_PLUGIN_FILE "Tessaloquin.so"
#endif

std::string defaultPluginPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return TESSALOQUIN_PLUGIN_FILE;
  return (self.parent_path() / TESSALOQUIN_PLUGIN_FILE).string();
}
