// `tessaloquin preview`: the plug-in live in a window, with its parameters as
// sliders, as a VJ host would show it.
#include <CLI/CLI.hpp>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "CommandSupport.h"
#include "Commands.h"
#include "FrameStats.h"
#include "OutputPaths.h"
#include "ParameterPanel.h"
#include "ParameterSettings.h"
#include "PictureReadback.h"
#include "PngFile.h"
#include "PresetFile.h"
#include "PreviewWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

// The live instance and the picture it draws into, at the window's size.
struct LiveView {
  std::unique_ptr<host::RenderTarget> target;
  std::unique_ptr<host::PluginInstance> instance;
  long frame = 0;
};

bool fitToWindow(const host::PluginLibrary& plugin, LiveView& view, int width, int height,
                 FrameStats& stats, std::string& error) {
  if (view.target && view.target->width() == width && view.target->height() == height) return true;
  view.target = host::RenderTarget::create(width, height, host::PixelFormat::Rgba8, error);
  if (!view.target) return false;
  const FFViewportRecord viewport{0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  if (view.instance) {
    view.instance->resize(viewport);
    return true;
  }
  const Clock::time_point start = Clock::now();
  view.instance = host::PluginInstance::create(plugin, viewport);
  stats.addInstantiation(std::chrono::duration<double>(Clock::now() - start).count());
  if (!view.instance) {
    error = plugin.path() + " failed to instantiate (see its messages above)";
    return false;
  }
  return true;
}

void showPicture(const host::RenderTarget& target) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, target.width(), target.height(), 0, 0, target.width(), target.height(),
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Writes the current frame as FOLDER/frame-NNNNNN.png and the values as the
// preset FOLDER/frame-NNNNNN.json; `render --frames N --preset` gives the same picture.
bool saveSnapshot(const std::string& folder, const ParameterNames& names, const LiveView& view,
                  std::string& savedAs, std::string& error) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06ld", view.frame);
  const std::string stem = (std::filesystem::path(folder) / name).string();
  const host::Picture picture = host::readPicture(*view.target);
  if (!writePng(stem + ".png", host::toRgba8TopFirst(picture), picture.width, picture.height, error))
    return false;
  std::vector<float> values;
  for (const host::ParameterInfo& param : names.parameters()) {
    if (values.size() <= param.index) values.resize(param.index + 1, 0.0f);
    values[param.index] = view.instance->parameter(param.index);
  }
  if (!savePreset(stem + ".json", names, values, error)) return false;
  savedAs = stem + ".png";
  std::printf("saved %s and %s.json (frame %ld)\n", savedAs.c_str(), stem.c_str(), view.frame);
  std::fflush(stdout);
  return true;
}

}  // namespace

void addPreviewCommand(CLI::App& app, PreviewOptions& options, int& status) {
  CLI::App* command = app.add_subcommand(
      "preview", "Show a plug-in live in a window with a slider for every parameter");
  command->add_option("plugin", options.pluginPath, "Plug-in library (default: the one built beside this tool)");
  command->add_option("--width", options.width, "Window width")->check(CLI::Range(64, 16384));
  command->add_option("--height", options.height, "Window height")->check(CLI::Range(64, 16384));
  command->add_option("--set", options.assignments, "NAME=VALUE to start from");
  command->add_option("--preset", options.presetPath, "JSON file of name: value pairs to start from");
  command->add_option("--save-dir", options.saveFolder, "Where S saves the frame and the preset");
  command->add_option("--frames", options.frames, "Close after this many frames (0: when the window is closed)")
      ->check(CLI::Range(0L, 100000000L));
  command->add_option("--save-at", options.saveAtFrame, "Save as S does after this frame (for scripted runs)")
      ->check(CLI::Range(1L, 100000000L));
  command->add_option("--screenshot", options.screenshotPath, "Write the window, panel included, as PNG on closing");
  command->add_flag("--stats", options.stats, "Print instantiation and frame times on closing");
  command->callback([&options, &status] { status = runPreview(options); });
}

int runPreview(const PreviewOptions& options) {
  std::string error;
  std::error_code folderError;
  if (!std::filesystem::is_directory(options.saveFolder, folderError))
    return reportFailure("the save folder " + options.saveFolder + " does not exist", usageStatus);
  if (!options.screenshotPath.empty()) {
    if (extensionOf(options.screenshotPath) != ".png")
      return reportFailure("the screenshot is written as .png, not '" + options.screenshotPath + "'",
                           usageStatus);
    if (!canWriteFileAt(options.screenshotPath, error)) return reportFailure(error, usageStatus);
  }
  auto plugin = host::PluginLibrary::load(pluginPathOrDefault(options.pluginPath), error);
  if (!plugin) return reportFailure(error);
  const ParameterNames names = ParameterNames::of(*plugin);
  std::vector<ParameterAssignment> settings;
  if (!collectSettings(names, options.presetPath, options.assignments, settings, error))
    return reportFailure(error, usageStatus);

  const std::string name = pluginDisplayName(*plugin);
  auto window = PreviewWindow::open(options.width, options.height, name + " - tessaloquin preview", error);
  if (!window) return reportFailure(error);

  FrameStats stats;
  LiveView view;
  int width = 0, height = 0;
  window->framebufferSize(width, height);
  if (!fitToWindow(*plugin, view, width, height, stats, error)) return reportFailure(error);
  if (!applySettings(*view.instance, settings, error)) return reportFailure(error);

  bool paused = false;
  bool saveRequested = false;
  int status = 0;
  PanelStatus panel;
  panel.pluginName = name;
  window->setKeyHandler([&](int key) {
    if (key == GLFW_KEY_S) saveRequested = true;
    if (key == GLFW_KEY_SPACE) paused = !paused;
    if (key == GLFW_KEY_ESCAPE || key == GLFW_KEY_Q) window->requestClose();
    if (key == GLFW_KEY_R) {
      for (const host::ParameterInfo& param : names.parameters())
        view.instance->setParameter(param.index, param.defaultValue);
    }
  });

  for (;;) {
    window->beginFrame();
    window->framebufferSize(width, height);
    if (width > 0 && height > 0) {
      if (!fitToWindow(*plugin, view, width, height, stats, error)) return reportFailure(error);
      if (!paused) {
        view.target->bind();
        const Clock::time_point start = Clock::now();
        if (view.instance->draw(view.target->framebuffer()) != FF_SUCCESS)
          return reportFailure("the plug-in failed to draw frame " + std::to_string(view.frame + 1));
        glFinish();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        stats.addFrame(seconds);
        panel.frameMilliseconds = seconds * 1e3;
        ++view.frame;
      }
      showPicture(*view.target);
    }
    if (options.saveAtFrame > 0 && view.frame == options.saveAtFrame && !paused) saveRequested = true;
    if (saveRequested && view.frame > 0) {
      saveRequested = false;
      if (!saveSnapshot(options.saveFolder, names, view, panel.lastSaved, error)) {
        reportFailure(error);
        panel.lastSaved = "nothing: " + error;
        status = failedStatus;
      }
    }
    panel.frame = view.frame;
    panel.paused = paused;
    drawParameterPanel(names, *view.instance, panel);
    window->drawPanel();

    const bool closing = window->closeRequested() || (options.frames > 0 && view.frame >= options.frames);
    if (closing && !options.screenshotPath.empty()) {
      const Rgba8Image shown = window->readBackBuffer();
      if (!writePng(options.screenshotPath, shown.pixels, shown.width, shown.height, error))
        return reportFailure(error);
      std::printf("wrote %s (%dx%d, frame %ld)\n", options.screenshotPath.c_str(), shown.width,
                  shown.height, view.frame);
    }
    window->present();
    if (closing) break;
  }
  if (options.stats) {
    std::fputs(stats.report(std::to_string(width) + "x" + std::to_string(height)).c_str(), stdout);
  }
  return status;
}
