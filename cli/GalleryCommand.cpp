// `tessaloquin gallery`: one labelled sheet of what the plug-in can draw.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CommandSupport.h"
#include "Commands.h"
#include "ContactSheet.h"
#include "ImageFile.h"
#include "OffscreenRenderer.h"
#include "OutputPaths.h"
#include "ParameterAssignments.h"
#include "ParameterBands.h"
#include "ShapeKinds.h"
#include "platform/SystemPaths.h"
#include "reporting/FrameStats.h"
#include "reporting/ProgressLine.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the contact sheet of this project's plug-in shows: every shape kind
// filled and outlined, each palette, each mirror-fold level. Cells name their
// parameters by display name and are resolved like --set.
struct GalleryCell {
  std::string label;
  std::vector<std::pair<std::string, float>> values;  // display name, value
};

struct GalleryRow {
  std::vector<GalleryCell> cells;
};

std::vector<GalleryRow> tessaloquinGallery() {
  std::vector<GalleryRow> rows(3);
  for (int kind = 0; kind < shapekind::count; ++kind) {
    const std::string name = shapekind::kinds[kind].name;
    const float value = shapekind::sliderValue(kind);
    rows[0].cells.push_back({name + " fill", {{"Shape Type", value}, {"Fill/Stroke", 1.0f}}});
    rows[1].cells.push_back({name + " stroke", {{"Shape Type", value}, {"Fill/Stroke", 0.0f}}});
  }
  // The last row looks at all twenty shapes from further out: the palettes on
  // filled hexagons, where the gradient shows, the folds on outlined ones.
  constexpr int hexagon = shapekind::indexNamed("hexagon");
  static_assert(hexagon >= 0, "a kind of the table");
  const std::vector<std::pair<std::string, float>> wide = {
      {"Shape Type", shapekind::sliderValue(hexagon)}, {"Shape Count", 1.0f}, {"Zoom / Camera", 0.1f}};
  const std::pair<const char*, float> palettes[3] = {{"manual", 0.1f}, {"gradient", 0.3f}, {"rainbow", 0.7f}};
  for (const auto& [name, value] : palettes) {
    GalleryCell cell{std::string(name) + " palette", wide};
    cell.values.push_back({"Fill/Stroke", 1.0f});
    cell.values.push_back({"Palette Mode", value});
    rows[2].cells.push_back(cell);
  }
  for (int level = 0; level < 5; ++level) {
    GalleryCell cell{"fold " + std::to_string(level), wide};
    cell.values.push_back({"Mirror Mode", 0.1f + 0.2f * static_cast<float>(level)});
    rows[2].cells.push_back(cell);
  }
  return rows;
}

// A cell of the layout with its place on the sheet and every value it is drawn with.
struct PlacedCell {
  int column;
  int row;
  std::string label;
  std::vector<ParameterAssignment> settings;
};

// Each cell's own values on top of the command's `base` settings, by their
// names in this plug-in; false and a one-line reason when one is missing.
bool placeCells(const std::vector<GalleryRow>& rows, const ParameterNames& names,
                const std::vector<ParameterAssignment>& base, std::vector<PlacedCell>& cells, std::string& error) {
  for (size_t row = 0; row < rows.size(); ++row) {
    for (size_t column = 0; column < rows[row].cells.size(); ++column) {
      const GalleryCell& cell = rows[row].cells[column];
      PlacedCell placed{static_cast<int>(column), static_cast<int>(row), cell.label, base};
      for (const auto& [name, value] : cell.values) {
        const auto param = names.find(name, error);
        if (!param) {
          error = "the gallery is laid out for KLYD Tessaloquin's parameters: " + error;
          return false;
        }
        placed.settings.push_back({param->index, value});
      }
      cells.push_back(std::move(placed));
    }
  }
  return true;
}

// Draws one cell: a fresh instance, its values, frames 1 .. frame with the
// earlier ones skipped.
bool drawCell(host::OffscreenRenderer& renderer, const std::vector<ParameterAssignment>& settings, long frame,
              reporting::FrameStats& stats, Rgba8Image& picture, std::string& error) {
  if (!renderer.restart(error)) return false;
  stats.addInstantiation(renderer.instantiationSeconds());
  if (!applySettings(renderer.instance(), settings, error)) return false;
  const Clock::time_point skipStart = Clock::now();
  if (!renderer.drawUpTo(frame - 1, false, error)) return false;
  stats.addSkipped(frame - 1, reporting::secondsSince(skipStart), false);
  const Clock::time_point start = Clock::now();
  if (!renderer.drawUpTo(frame, true, error)) return false;
  stats.addFrame(reporting::secondsSince(start));
  const host::Picture read = renderer.readPicture();
  picture.width = read.width;
  picture.height = read.height;
  picture.pixels = host::toRgba8TopFirst(read);
  return true;
}

// Draws every cell into its place on the sheet. The progress line is gone when this returns.
bool drawCells(host::OffscreenRenderer& renderer, const std::vector<PlacedCell>& cells, long frame,
               ContactSheet& sheet, reporting::FrameStats& stats, std::string& error) {
  reporting::ProgressLine progress("cell", static_cast<long>(cells.size()));
  long done = 0;
  for (const PlacedCell& cell : cells) {
    Rgba8Image picture;
    if (!drawCell(renderer, cell.settings, frame, stats, picture, error)) return false;
    sheet.place(cell.column, cell.row, picture, cell.label);
    progress.update(++done, cell.label);
  }
  return true;
}

}  // namespace

CLI::App& addGalleryCommand(CLI::App& app, GalleryOptions& options) {
  CLI::App* command =
      app.add_subcommand("gallery",
                         "Render a labelled contact sheet: every shape kind filled and outlined, each "
                         "palette, each mirror fold (--set and --preset apply to every cell, under its own values)");
  addCommonOptions(*command, options.common, settingOptions | statsOption | glOption);
  command->add_option("--cell", options.cellSize, "Cell width and height in pixels")
      ->check(CLI::Range(96, 1024))
      ->capture_default_str();
  command->add_option("--frame", options.frame, "The frame every cell shows")
      ->check(CLI::Range(1L, 100000000L))
      ->capture_default_str();
  command->add_option("--supersample", options.supersample, "Draw each cell K times larger and average down")
      ->check(CLI::Range(1, 8))
      ->capture_default_str();
  command->add_option("--font", options.fontPath,
                      "TrueType font for the labels (default " + platform::defaultFontPath() + ")");
  command->add_option("-o,--output", options.outputPath, "PNG file to write")->capture_default_str();
  return *command;
}

int runGallery(const GalleryOptions& options) {
  std::string error;
  if (extensionOf(options.outputPath) != ".png")
    throw CommandFailure("the gallery is written as .png, not '" + options.outputPath + "'", usageStatus);
  if (!canWriteFileAt(options.outputPath, error, MissingFolder::MakeOneLevel))
    throw CommandFailure(error, usageStatus);
  const int fontSize = std::max(11, options.cellSize / 12);
  auto font =
      FontFace::open(options.fontPath.empty() ? platform::defaultFontPath() : options.fontPath, fontSize, error);
  if (!font) throw CommandFailure(error);

  const LoadedPlugin plugin = loadPluginWithSettings(options.common);
  const std::vector<GalleryRow> rows = tessaloquinGallery();
  std::vector<PlacedCell> cells;
  if (!placeCells(rows, plugin.names, plugin.settings, cells, error)) throw CommandFailure(error, usageStatus);
  size_t columns = 0;
  for (const GalleryRow& row : rows) columns = std::max(columns, row.cells.size());

  auto context = host::createGlContext(options.common.backend, error);
  if (!context) throw CommandFailure(error);
  const host::OffscreenSettings offscreen{options.cellSize, options.cellSize, options.supersample,
                                          host::PixelFormat::Rgba8};
  auto renderer = host::OffscreenRenderer::create(*plugin.library, offscreen, error);
  if (!renderer) throw CommandFailure(error);

  ContactSheet sheet(static_cast<int>(columns), static_cast<int>(rows.size()), options.cellSize, *font);
  sheet.setTitle(host::pluginDisplayName(*plugin.library) + "  -  frame " + std::to_string(options.frame));
  reporting::FrameStats stats;
  if (!drawCells(*renderer, cells, options.frame, sheet, stats, error)) throw CommandFailure(error);

  const Rgba8Image& image = sheet.image();
  std::unique_ptr<MadeFolder> made;
  if (!makeFolderFor(options.outputPath, made, error) ||
      !writePng(options.outputPath, image.pixels, image.width, image.height, error))
    throw CommandFailure(error);
  std::string where;
  if (made) {
    made->keep();
    where = " in the new folder " + made->path();
  }
  std::printf("wrote %s (%dx%d, %zu cells, frame %ld)%s\n", options.outputPath.c_str(), image.width, image.height,
              cells.size(), options.frame, where.c_str());
  if (options.common.stats) {
    const std::string size = std::to_string(options.cellSize * options.supersample) + "x" +
                             std::to_string(options.cellSize * options.supersample);
    std::fputs(stats.report(size).c_str(), stdout);
  }
  return 0;
}
