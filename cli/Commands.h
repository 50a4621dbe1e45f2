// The tool's subcommands. Each returns the process exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GlContext.h"

namespace CLI {
class App;
}

struct InfoOptions {
  std::string pluginPath;
};

struct RenderOptions {
  std::string pluginPath;
  int width = 1280;
  int height = 720;
  int frames = 1;
  std::vector<std::string> assignments;
  std::string outputPath = "tessaloquin.png";
  host::GlBackend backend = host::GlBackend::Automatic;
};

struct ValidateOptions {
  std::string pluginPath;
  int level = 5;
  std::optional<uint64_t> seed;
  int repeat = 1;
  std::string jsonPath;
  std::vector<std::string> onlyTests;
  bool quick = false;
  double timeoutSeconds = 0.0;
  std::vector<std::string> allowedChanges;
  std::vector<std::string> allowedChangeFiles;
  host::GlBackend backend = host::GlBackend::Automatic;
  bool listTests = false;
  bool listGlState = false;
};

void addInfoCommand(CLI::App& app, InfoOptions& options, int& status);
void addRenderCommand(CLI::App& app, RenderOptions& options, int& status);
void addValidateCommand(CLI::App& app, ValidateOptions& options, int& status);

int runInfo(const InfoOptions& options);
int runRender(const RenderOptions& options);
int runValidate(const ValidateOptions& options);
