// `tessaloquin gallery`: one labelled sheet of what the plug-in can draw.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>

#include "CommandSupport.h"
#include "Commands.h"
#include "ContactSheet.h"
#include "FrameStats.h"
#include "GalleryLayout.h"
#include "OffscreenRenderer.h"
#include "OutputPaths.h"
#include "ParameterSettings.h"
#include "PngFile.h"
#include "ProgressLine.h"

namespace {

using Clock = std::chrono::steady_clock;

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
                const std::vector<ParameterAssignment>& base, std::vector<PlacedCell>& cells,
                std::string& error) {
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
bool drawCell(host::OffscreenRenderer& renderer, const std::vector<ParameterAssignment>& settings,
              long frame, FrameStats& stats, Rgba8Image& picture, std::string& error) {
  if (!renderer.restart(error)) return false;
  stats.addInstantiation(renderer.instantiationSeconds());
  if (!applySettings(renderer.instance(), settings, error)) return false;
  const Clock::time_point skipStart = Clock::now();
  if (!renderer.drawUpTo(frame - 1, false, error)) return false;
  stats.addSkipped(frame - 1, std::chrono::duration<double>(Clock::now() - skipStart).count(), false);
  const Clock::time_point start = Clock::now();
  if (renderer.drawFrame() != FF_SUCCESS) {
    error = "the plug-in failed to draw frame " + std::to_string(frame);
    return false;
  }
  stats.addFrame(std::chrono::duration<double>(Clock::now() - start).count());
  const host::Picture read = renderer.readPicture();
  picture.width = read.width;
  picture.height = read.height;
  picture.pixels = host::toRgba8TopFirst(read);
  return true;
}

// Draws every cell into its place on the sheet. The progress line is gone when this returns.
bool drawCells(host::OffscreenRenderer& renderer, const std::vector<PlacedCell>& cells, long frame,
               ContactSheet& sheet, FrameStats& stats, std::string& error) {
  ProgressLine progress("cell", static_cast<long>(cells.size()));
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

void addGalleryCommand(CLI::App& app, GalleryOptions& options, int& status) {
  CLI::App* command = app.add_subcommand(
      "gallery", "Render a labelled contact sheet: every shape kind filled and outlined, each "
                 "palette, each mirror fold");
  command->add_option("plugin", options.pluginPath, "Plug-in library (default: the one built beside this tool)");
  command->add_option("--cell", options.cellSize, "Cell width and height in pixels")->check(CLI::Range(96, 1024));
  command->add_option("--frame", options.frame, "The frame every cell shows")->check(CLI::Range(1L, 100000000L));
  command->add_option("--set", options.assignments, "NAME=VALUE for every cell, under the cell's own values");
  command->add_option("--preset", options.presetPath, "JSON file of name: value pairs for every cell");
  command->add_option("--supersample", options.supersample, "Draw each cell K times larger and average down")
      ->check(CLI::Range(1, 8));
  command->add_option("--font", options.fontPath, "TrueType font for the labels (default " +
                                                      defaultFontPath() + ")");
  command->add_option("-o,--output", options.outputPath, "PNG file to write");
  command->add_flag("--stats", options.stats, "Print instantiation and frame times");
  addGlBackendOption(*command, options.backend);
  command->callback([&options, &status] { status = runGallery(options); });
}

int runGallery(const GalleryOptions& options) {
  std::string error;
  if (extensionOf(options.outputPath) != ".png")
    return reportFailure("the gallery is written as .png, not '" + options.outputPath + "'", usageStatus);
  if (!canWriteFileAt(options.outputPath, error)) return reportFailure(error, usageStatus);
  const int fontSize = std::max(11, options.cellSize / 12);
  auto font = FontFace::open(options.fontPath.empty() ? defaultFontPath() : options.fontPath, fontSize, error);
  if (!font) return reportFailure(error);

  auto plugin = host::PluginLibrary::load(pluginPathOrDefault(options.pluginPath), error);
  if (!plugin) return reportFailure(error);
  const ParameterNames names = ParameterNames::of(*plugin);
  std::vector<ParameterAssignment> base;
  if (!collectSettings(names, options.presetPath, options.assignments, base, error))
    return reportFailure(error, usageStatus);
  const std::vector<GalleryRow> rows = tessaloquinGallery();
  std::vector<PlacedCell> cells;
  if (!placeCells(rows, names, base, cells, error)) return reportFailure(error, usageStatus);
  size_t columns = 0;
  for (const GalleryRow& row : rows) columns = std::max(columns, row.cells.size());

  auto context = host::createGlContext(options.backend, error);
  if (!context) return reportFailure(error);
  const host::OffscreenSettings offscreen{options.cellSize, options.cellSize, options.supersample,
                                          host::PixelFormat::Rgba8};
  auto renderer = host::OffscreenRenderer::create(*plugin, offscreen, error);
  if (!renderer) return reportFailure(error);

  ContactSheet sheet(static_cast<int>(columns), static_cast<int>(rows.size()), options.cellSize, *font);
  sheet.setTitle(pluginDisplayName(*plugin) + "  -  frame " + std::to_string(options.frame));
  FrameStats stats;
  if (!drawCells(*renderer, cells, options.frame, sheet, stats, error)) return reportFailure(error);

  const Rgba8Image& image = sheet.image();
  if (!writePng(options.outputPath, image.pixels, image.width, image.height, error))
    return reportFailure(error);
  std::printf("wrote %s (%dx%d, %zu cells, frame %ld)\n", options.outputPath.c_str(), image.width,
              image.height, cells.size(), options.frame);
  if (options.stats) {
    const std::string size = std::to_string(options.cellSize * options.supersample) + "x" +
                             std::to_string(options.cellSize * options.supersample);
    std::fputs(stats.report(size).c_str(), stdout);
  }
  return 0;
}
