#include "CommandSupport.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>

#include "DefaultPlugin.h"

int reportFailure(const std::string& message, int status) {
  std::fprintf(stderr, "tessaloquin: %s\n", message.c_str());
  return status;
}

std::string pluginPathOrDefault(const std::string& path) {
  return path.empty() ? defaultPluginPath() : path;
}

std::string pluginDisplayName(const host::PluginLibrary& plugin) {
  const FFPluginInfoRecord* info = plugin.info();
  if (info == nullptr) return plugin.path();
  const std::string name(info->name, sizeof info->name);
  return name.substr(0, name.find('\0'));
}

void addGlBackendOption(CLI::App& command, host::GlBackend& backend) {
  // This platform's backends: auto and egl, glx on Linux, wgl on Windows.
  std::map<std::string, host::GlBackend> backends;
  std::string names;
  for (host::GlBackend available : host::availableGlBackends()) {
    backends[host::glBackendName(available)] = available;
    names += (names.empty() ? "" : ", ") + std::string(host::glBackendName(available));
  }
  command.add_option("--gl", backend, "GL context backend: " + names)
      ->transform(CLI::CheckedTransformer(backends, CLI::ignore_case));
}
