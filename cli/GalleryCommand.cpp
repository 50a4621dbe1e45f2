// `tessaloquin gallery`: one labelled sheet of what the plug-in can draw.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/NumberOption.h"
#include "host/OffscreenRenderer.h"
#include "output/ContactSheet.h"
#include "output/ImageFile.h"
#include "output/OutputPaths.h"
#include "parameters/EventFirings.h"
#include "parameters/ParameterAssignments.h"
#include "parameters/ParameterGallery.h"
#include "platform/FileExtension.h"
#include "platform/InterruptCleanup.h"
#include "platform/SystemPaths.h"
#include "reporting/FrameStats.h"
#include "reporting/ProgressLine.h"
#include "tessaloquin_knowledge/ParameterAliases.h"
#include "tessaloquin_knowledge/TessaloquinGallery.h"

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

// A cell of the layout with its place on the sheet and every value it is drawn with.
struct PlacedCell {
  int column;
  int row;
  std::string label;
  // The command's settings come first and the cell's own after them.
  std::vector<parameters::ParameterAssignment> settings;
};

// Each cell's own values on top of the command's `base` settings, by their
// names in this plug-in; a failure saying which when one is missing.
platform::Result<std::vector<PlacedCell>> placeCells(const std::vector<tessaloquin_knowledge::GalleryRow>& rows,
                                                     const parameters::ParameterNames& names,
                                                     const std::vector<parameters::ParameterAssignment>& base) {
  std::vector<PlacedCell> cells;
  for (size_t row = 0; row < rows.size(); ++row) {
    // Columns restart at 0 in each row, so rows may differ in length and a short one leaves its
    // last places empty.
    for (size_t column = 0; column < rows[row].cells.size(); ++column) {
      const tessaloquin_knowledge::GalleryCell& cell = rows[row].cells[column];
      PlacedCell placed{static_cast<int>(column), static_cast<int>(row), cell.label, base};
      for (const auto& [name, value] : cell.values) {
        // The layout names its parameters while a setting needs an index, so each name is looked
        // up in the loaded plug-in. One missing name gives up the whole sheet, not just its cell.
        const auto param = names.find(name);
        if (!param)
          return platform::fail("the gallery is laid out for KLYD Tessaloquin's parameters: " + param.message());
        parameters::ParameterAssignment setting;
        setting.index = param->index;
        setting.value = value;
        placed.settings.push_back(setting);
      }
      cells.push_back(std::move(placed));
    }
  }
  return cells;
}

// The cells of a plug-in the tool has no layout for, from its parameters
// (parameters/ParameterGallery.h), each over the command's `base` settings.
std::vector<PlacedCell> parameterCells(const std::vector<parameters::GalleryRowValues>& rows,
                                       const std::vector<parameters::ParameterAssignment>& base) {
  std::vector<PlacedCell> cells;
  for (size_t row = 0; row < rows.size(); ++row) {
    for (size_t column = 0; column < rows[row].cells.size(); ++column) {
      const parameters::GalleryCellValues& cell = rows[row].cells[column];
      PlacedCell placed{static_cast<int>(column), static_cast<int>(row), cell.label, base};
      // These values are ParameterAssignments already, so no name is looked up and, unlike
      // placeCells, nothing here can fail.
      placed.settings.insert(placed.settings.end(), cell.values.begin(), cell.values.end());
      cells.push_back(std::move(placed));
    }
  }
  return cells;
}

// Draws one cell: a fresh instance, its values, frames 1 .. frame with the
// earlier ones skipped, its events fired at their frames.
platform::Result<fonts::Rgba8Image> drawCell(host::OffscreenRenderer& renderer,
                                             const std::vector<parameters::ParameterAssignment>& settings, long frame,
                                             reporting::FrameStats& stats) {
  // Built from the full list, so events from the command line and from the cell itself are both
  // fired.
  const parameters::EventFirings firings(settings);
  // Set before the first frame is drawn, so that an event at frame 1 is not missed. The hook takes
  // its own copy of the firings because the renderer still holds it after this function returns,
  // until the next cell replaces it.
  renderer.setBeforeEachFrame([firings](const host::PluginInstance& instance, long at) {
    // The hook has no result to return, so a refused event is thrown, unlike the other failures
    // here, which go back as a Result.
    if (!firings.beforeFrame(instance, at))
      throw CommandFailure("the plug-in refused an event fired at frame " + std::to_string(at));
  });
  // Restarting keeps the values and state of the previous cell out of this one. It has to come
  // before applySettings, which would otherwise change the instance about to be replaced.
  if (platform::Result<> restarted = renderer.restart(); !restarted) return std::move(restarted).failure();
  stats.addInstantiation(renderer.instantiationSeconds());
  if (platform::Result<> applied = parameters::applySettings(renderer.instance(), settings); !applied)
    return std::move(applied).failure();
  const Clock::time_point skipStart = Clock::now();
  // The earlier frames are still drawn, so that a plug-in whose picture builds up over time
  // arrives in the right state, but at one pixel to save time. With --frame 90 that is frames 1 to
  // 89 here and frame 90 at full size below; with --frame 1 there is nothing to skip.
  if (platform::Result<> skipped = renderer.drawUpTo(frame - 1, host::DrawSize::OnePixel); !skipped)
    return std::move(skipped).failure();
  stats.addSkipped(frame - 1, reporting::secondsSince(skipStart), host::DrawSize::OnePixel);
  const Clock::time_point start = Clock::now();
  if (platform::Result<> drawn = renderer.drawUpTo(frame, host::DrawSize::Full); !drawn)
    return std::move(drawn).failure();
  // Only the full-size frame counts as a frame time; the skipped ones were recorded separately
  // above, so they do not distort it.
  stats.addFrame(reporting::secondsSince(start));
  const host::Picture read = renderer.readPicture();
  fonts::Rgba8Image picture;
  picture.width = read.width;
  picture.height = read.height;
  // The rows are put in order from the top, and the size is taken from the same picture, so pixels
  // and dimensions agree.
  picture.pixels = host::toRgba8TopFirst(read);
  return picture;
}

// Draws every cell into its place on the sheet. The progress line is gone when this returns.
platform::Result<> drawCells(host::OffscreenRenderer& renderer, const std::vector<PlacedCell>& cells, long frame,
                             output::ContactSheet& sheet, reporting::FrameStats& stats) {
  reporting::ProgressLine progress("cell", static_cast<long>(cells.size()));
  long done = 0;
  for (const PlacedCell& cell : cells) {
    platform::Result<fonts::Rgba8Image> picture = drawCell(renderer, cell.settings, frame, stats);
    // The first cell that fails ends the drawing; no partial sheet is written, since runGallery
    // writes the file only after all cells are done.
    if (!picture) return std::move(picture).failure();
    sheet.place(cell.column, cell.row, *picture, cell.label);
    // Counted after the cell is placed, so the line shows finished cells and ends at the total.
    progress.update(++done, cell.label);
  }
  return {};
}

}  // namespace

// CLI11 keeps references to the fields of `options`, so the struct must live until the command has
// run. The ranges checked here are what runGallery relies on: a frame of at least 1 and a cell
// size and scale above 0.
CLI::App& addGalleryCommand(CLI::App& app, GalleryOptions& options) {
  CLI::App* command =
      app.add_subcommand("gallery",
                         "Render a labelled contact sheet: for Tessaloquin every shape kind filled and outlined, "
                         "each palette, each mirror fold; for another plug-in its defaults, each boolean and event, "
                         "each option's elements, each slider at three values (--set and --preset apply to every "
                         "cell, under its own values)");
  addCommonOptions(*command, options.common, settingOptions | statsOption | glOption);
  command->add_option("--cell", options.cellSize, "Cell width and height in pixels")
      ->check(numberFrom(96, 1024))
      ->capture_default_str();
  // The limits are long literals to match the type of the field.
  command->add_option("--frame", options.frame, "The frame every cell shows")
      ->check(numberFrom(1L, 100000000L))
      ->capture_default_str();
  command->add_option("--supersample", options.supersample, "Draw each cell K times larger and average down")
      ->check(numberFrom(1, 8))
      ->capture_default_str();
  command->add_option("--font", options.fontPath,
                      "TrueType font for the labels (default " + platform::defaultFontPath() + ")");
  command->add_option("-o,--output", options.outputPath, "PNG file to write")->capture_default_str();
  return *command;
}

// Checks what can be checked cheaply first (the file type, the output place, the font), then loads
// the plug-in, lays out the cells, draws them and writes the file. A mistake in the command thus
// shows before any time is spent on drawing.
int runGallery(const GalleryOptions& options) {
  if (platform::extensionOf(options.outputPath) != ".png")
    throw CommandFailure("the gallery is written as .png, not '" + options.outputPath + "'", usageStatus);
  // This only tests the place. The folder itself is made after the drawing, so a gallery that
  // fails while drawing leaves no new folder behind.
  if (const platform::Result<> writable =
          output::canWriteFileAt(options.outputPath, output::MissingFolder::MakeOneLevel);
      !writable)
    throw CommandFailure(writable.message(), usageStatus);
  // A twelfth of the cell, but at least 11 so that labels stay readable: 192 gives 16, while 96
  // would give 8 and gets 11.
  const int fontSize = std::max(11, options.cellSize / 12);
  auto font = orThrow(
      fonts::FontFace::open(options.fontPath.empty() ? platform::defaultFontPath() : options.fontPath, fontSize));

  // From the plug-in's load on, an exit() is the plug-in's: no gallery ends that way.
  const platform::ExitIsFailure exitIsFailure(
      "tessaloquin: the plug-in ended the process (it called exit) before the gallery was done");
  // Declared after exitIsFailure and so destroyed before it, which keeps the guard in force while
  // the plug-in is released.
  const LoadedPlugin plugin = loadPluginWithSettings(options.common);
  // The last frame drawn is options.frame, so with --frame 90 an event at frame 90 is accepted and
  // one at 91 refused.
  for (const parameters::ParameterAssignment& setting : plugin.settings)
    if (setting.fireFrame > options.frame)
      throw CommandFailure("an event is fired at frame " + std::to_string(setting.fireFrame) +
                               ", after the frame every cell shows (--frame " + std::to_string(options.frame) +
                               "): it would never fire",
                           usageStatus);
  // Tessaloquin's own layout; any other plug-in's made from its parameters.
  std::vector<PlacedCell> cells;
  // Becomes the length of the longest row, as the sheet is a full grid: rows of 5, 8 and 3 cells
  // need 8 columns.
  size_t columns = 0;
  size_t rowCount = 0;
  if (tessaloquin_knowledge::isTessaloquin(*plugin.library)) {
    const std::vector<tessaloquin_knowledge::GalleryRow> rows = tessaloquin_knowledge::tessaloquinGallery();
    platform::Result<std::vector<PlacedCell>> placed = placeCells(rows, plugin.names, plugin.settings);
    // A layout that does not fit the plug-in counts as a wrong request, not as failed work.
    if (!placed) throw CommandFailure(placed.message(), usageStatus);
    cells = std::move(placed).value();
    for (const tessaloquin_knowledge::GalleryRow& row : rows) columns = std::max(columns, row.cells.size());
    rowCount = rows.size();
  } else {
    // The frame is passed along because the cells for events have to show something by the frame
    // that is drawn.
    const std::vector<parameters::GalleryRowValues> rows = parameters::parameterGallery(plugin.names, options.frame);
    cells = parameterCells(rows, plugin.settings);
    for (const parameters::GalleryRowValues& row : rows) columns = std::max(columns, row.cells.size());
    rowCount = rows.size();
  }

  // Created before the renderer and after the plug-in. Locals are destroyed in reverse, so the
  // renderer goes first, then the context, then the library whose code the renderer uses.
  auto context = orThrow(host::createGlContext(options.common.backend));
  const host::OffscreenSettings offscreen{.width = options.cellSize,
                                          .height = options.cellSize,
                                          .supersample = options.supersample,
                                          .format = host::PixelFormat::Rgba8};
  auto renderer = orThrow(host::OffscreenRenderer::create(*plugin.library, offscreen));

  output::ContactSheet sheet(static_cast<int>(columns), static_cast<int>(rowCount), options.cellSize, *font);
  sheet.setTitle(host::pluginDisplayName(*plugin.library) + "  -  frame " + std::to_string(options.frame));
  reporting::FrameStats stats;
  // Any cell's failure is thrown here, before a folder or file is made.
  orThrow(drawCells(*renderer, cells, options.frame, sheet, stats));

  const fonts::Rgba8Image& image = sheet.image();
  // Stays null when the folder was already there, which is how the code below knows whether to
  // mention a new one.
  std::unique_ptr<output::MadeFolder> made;
  orThrow(output::makeFolderFor(options.outputPath, made));
  orThrow(output::writePng(options.outputPath, image.pixels, image.width, image.height));
  std::string where;
  if (made) {
    // Reached only once the PNG is written; a failed write throws before the folder is marked to
    // be kept.
    made->keep();
    where = " in the new folder " + made->path();
  }
  std::printf("wrote %s (%dx%d, %zu cells, frame %ld)%s\n", options.outputPath.c_str(), image.width, image.height,
              cells.size(), options.frame, where.c_str());
  if (options.common.stats) {
    // The size the frames were drawn at, not the size on the sheet: cells of 192 at --supersample
    // 2 are reported as 384x384.
    const std::string size = std::to_string(options.cellSize * options.supersample) + "x" +
                             std::to_string(options.cellSize * options.supersample);
    std::fputs(stats.report(size).c_str(), stdout);
  }
  return 0;
}

}  // namespace cli
