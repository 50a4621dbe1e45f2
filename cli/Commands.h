// The tool's subcommands. Each returns the process exit status.
#pragma once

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

struct CompareOptions {
  std::string firstPath;
  std::string secondPath;
  int tolerance = 0;
};

void addInfoCommand(CLI::App& app, InfoOptions& options, int& status);
void addRenderCommand(CLI::App& app, RenderOptions& options, int& status);
void addCompareCommand(CLI::App& app, CompareOptions& options, int& status);

int runInfo(const InfoOptions& options);
int runRender(const RenderOptions& options);
int runCompare(const CompareOptions& options);
