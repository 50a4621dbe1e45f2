// The tool's subcommands: each adds itself to the command line with its
// options, and runs with them. A run returns the exit status, or throws
// CommandFailure (CommandSupport.h) when it cannot go on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandSupport.h"

namespace CLI {
class App;
}

namespace cli {

struct InfoOptions {
  CommonOptions common;  // the plug-in only
};

struct ValidateOptions {
  CommonOptions common;  // the plug-in and --gl
  std::string toolPath;  // the tool as it was started (ToolFolder.h), for reproduce lines
  int level = 5;
  std::optional<uint64_t> seed;
  int repeat = 1;
  std::string jsonPath;
  std::string junitPath;
  bool strict = false;
  std::vector<std::string> onlyTests;
  bool quick = false;
  double timeoutSeconds = 0.0;
  double budgetSeconds = 0.0;
  std::vector<std::string> allowedChanges;
  std::vector<std::string> allowedChangeFiles;
  bool listTests = false;
  bool listGlState = false;
};

struct RenderOptions {
  CommonOptions common;
  int width = 1280;
  int height = 720;
  long frames = 1;
  std::string range;
  std::vector<std::string> sweeps;
  int supersample = 1;
  std::string outputPath;
  std::string floatPath;
  std::string inputPath;        // --input IMAGE: an effect's or mixer's input picture
  std::string framesPerSecond;  // --fps as given (FrameRate.h); empty: not asked (60, or a GIF's default)
  std::string loop;             // --loop SECONDS
  std::string hostRate = "60";  // --host-rate as given (FrameRate.h): 60, 59.94, 30000/1001
  std::string at;               // --at SECONDS
  std::string start;            // --start SECONDS
  std::string duration;         // --duration SECONDS
  std::string codec;
  std::string quality;
  bool noSkip = false;
  bool clean = false;  // --clean: remove a sequence's older files that were not written this time
};

struct GalleryOptions {
  CommonOptions common;
  int cellSize = 192;
  long frame = 90;
  int supersample = 1;
  std::string fontPath;
  std::string outputPath = "gallery.png";
};

struct PreviewOptions {
  CommonOptions common;  // no --gl: the window brings its own context
  int width = 1280;
  int height = 720;
  std::string saveFolder = ".";
  long frames = 0;
  long saveAtFrame = 0;
  std::vector<std::string> scriptedKeys;  // --key-at N:KEY
  std::string screenshotPath;
  bool watch = false;
  int hostRate = 60;  // frames a second the preview shows, whatever the display's refresh
};

struct CompareOptions {
  std::string firstPath;
  std::string secondPath;
  int tolerance = 0;
};

// Each returns the subcommand it added, for its callback.
CLI::App& addInfoCommand(CLI::App& app, InfoOptions& options);
CLI::App& addRenderCommand(CLI::App& app, RenderOptions& options);
CLI::App& addValidateCommand(CLI::App& app, ValidateOptions& options);
CLI::App& addGalleryCommand(CLI::App& app, GalleryOptions& options);
CLI::App& addPreviewCommand(CLI::App& app, PreviewOptions& options);
CLI::App& addCompareCommand(CLI::App& app, CompareOptions& options);
CLI::App& addPresetsCommand(CLI::App& app);

int runInfo(const InfoOptions& options);
int runRender(const RenderOptions& options);
int runValidate(const ValidateOptions& options);
int runGallery(const GalleryOptions& options);
int runPreview(const PreviewOptions& options);
int runCompare(const CompareOptions& options);
int runPresets();

}  // namespace cli
