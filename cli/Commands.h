// The tool's subcommands. Each returns the process exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GlContext.h"

namespace CLI {
// A declaration is enough for the references below and keeps the CLI11 header out of the files
// that include this one.
class App;
}

struct InfoOptions {
  std::string pluginPath;
};

struct ValidateOptions {
  std::string pluginPath;
  int level = 5;
  // Being optional, it tells a seed of 0 from no seed given.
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

struct RenderOptions {
  std::string pluginPath;
  int width = 1280;
  int height = 720;
  long frames = 1;
  std::string range;
  std::vector<std::string> assignments;
  std::string presetPath;
  std::vector<std::string> sweeps;
  int supersample = 1;
  std::string outputPath;
  std::string floatPath;
  int framesPerSecond = 60;
  bool stats = false;
  bool noSkip = false;
  host::GlBackend backend = host::GlBackend::Automatic;
};

// The initialisers are the defaults, since CLI11 writes a field only when its option is given. The
// ranges are checked by addGalleryCommand's options, not by runGallery.
struct GalleryOptions {
  std::string pluginPath;
  int cellSize = 192;
  long frame = 90;
  std::vector<std::string> assignments;
  std::string presetPath;
  int supersample = 1;
  std::string fontPath;
  // runGallery refuses a path that does not end in .png.
  std::string outputPath = "gallery.png";
  bool stats = false;
  host::GlBackend backend = host::GlBackend::Automatic;
};

struct PreviewOptions {
  std::string pluginPath;
  int width = 1280;
  int height = 720;
  std::vector<std::string> assignments;
  std::string presetPath;
  std::string saveFolder = ".";
  long frames = 0;
  long saveAtFrame = 0;
  std::string screenshotPath;
  bool stats = false;
};

struct CompareOptions {
  std::string firstPath;
  std::string secondPath;
  // 0 demands identical pictures.
  int tolerance = 0;
};

// The options are filled during parsing, after these functions have returned, so the caller has to
// keep each struct alive until its command has run.
void addInfoCommand(CLI::App& app, InfoOptions& options, int& status);
void addRenderCommand(CLI::App& app, RenderOptions& options, int& status);
void addValidateCommand(CLI::App& app, ValidateOptions& options, int& status);
void addGalleryCommand(CLI::App& app, GalleryOptions& options, int& status);
void addPreviewCommand(CLI::App& app, PreviewOptions& options, int& status);
void addCompareCommand(CLI::App& app, CompareOptions& options, int& status);

int runInfo(const InfoOptions& options);
int runRender(const RenderOptions& options);
int runValidate(const ValidateOptions& options);
// Returns 0 when the sheet is written; failures are thrown as CommandFailure.
int runGallery(const GalleryOptions& options);
int runPreview(const PreviewOptions& options);
// Returns 1 when the pictures differ by more than the tolerance; unreadable files or unequal sizes
// are thrown.
int runCompare(const CompareOptions& options);
