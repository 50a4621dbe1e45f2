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
#include "ImageFile.h"
#include "OutputPaths.h"
#include "ParameterAssignments.h"
#include "ParameterPanel.h"
#include "PictureReadback.h"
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

// Checks, before the window opens, that what S and --screenshot write can be written.
void checkPreviewOutputs(const PreviewOptions& options) {
  std::error_code folderError;
  if (!std::filesystem::is_directory(options.saveFolder, folderError))
    throw CommandFailure("the save folder " + options.saveFolder + " does not exist", usageStatus);
  if (options.screenshotPath.empty()) return;
  if (extensionOf(options.screenshotPath) != ".png")
    throw CommandFailure("the screenshot is written as .png, not '" + options.screenshotPath + "'", usageStatus);
  std::string error;
  if (!canWriteFileAt(options.screenshotPath, error)) throw CommandFailure(error, usageStatus);
}

// The preview from the first frame to the closing of the window: the keys,
// the frames drawn live, saving, the panel and the screenshot.
class LivePreview {
 public:
  LivePreview(const PreviewOptions& options, const LoadedPlugin& plugin, PreviewWindow& window)
      : options(options), plugin(plugin), window(window) {
    panel.pluginName = pluginDisplayName(*plugin.library);
    window.setKeyHandler([this](int key) { handleKey(key); });
  }
  ~LivePreview() { window.setKeyHandler(nullptr); }
  LivePreview(const LivePreview&) = delete;
  LivePreview& operator=(const LivePreview&) = delete;

  // Makes the instance at the window's size with the preset and --set values.
  void start() {
    std::string error;
    window.framebufferSize(width, height);
    if (!fitToWindow(*plugin.library, view, width, height, stats, error)) throw CommandFailure(error);
    if (!applySettings(*view.instance, plugin.settings, error)) throw CommandFailure(error);
  }

  // Shows frames until the window is closed or --frames is reached; the exit status.
  int runUntilClosed() {
    for (;;) {
      window.beginFrame();
      window.framebufferSize(width, height);
      if (width > 0 && height > 0) {
        std::string error;
        if (!fitToWindow(*plugin.library, view, width, height, stats, error)) throw CommandFailure(error);
        if (!paused) drawFrame();
        showPicture(*view.target);
      }
      saveWhenAsked();
      panel.frame = view.frame;
      panel.paused = paused;
      drawParameterPanel(plugin.names, *view.instance, panel);
      window.drawPanel();
      const bool closing = window.closeRequested() || (options.frames > 0 && view.frame >= options.frames);
      if (closing && !options.screenshotPath.empty()) writeScreenshot();
      window.present();
      if (closing) return status;
    }
  }

  void printStats() const {
    std::fputs(stats.report(std::to_string(width) + "x" + std::to_string(height)).c_str(), stdout);
  }

 private:
  void handleKey(int key) {
    if (key == GLFW_KEY_S) saveRequested = true;
    if (key == GLFW_KEY_SPACE) paused = !paused;
    if (key == GLFW_KEY_ESCAPE || key == GLFW_KEY_Q) window.requestClose();
    if (key == GLFW_KEY_R) {
      for (const host::ParameterInfo& param : plugin.names.parameters())
        view.instance->setParameter(param.index, param.defaultValue);
    }
  }

  // The next frame into the target, timed to its end.
  void drawFrame() {
    view.target->bind();
    const Clock::time_point start = Clock::now();
    if (view.instance->draw(view.target->framebuffer()) != FF_SUCCESS)
      throw CommandFailure("the plug-in failed to draw frame " + std::to_string(view.frame + 1));
    glFinish();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stats.addFrame(seconds);
    panel.frameMilliseconds = seconds * 1e3;
    ++view.frame;
  }

  // Saves after S or at --save-at; a failed save is said and the preview goes on.
  void saveWhenAsked() {
    if (options.saveAtFrame > 0 && view.frame == options.saveAtFrame && !paused) saveRequested = true;
    if (!saveRequested || view.frame == 0) return;
    saveRequested = false;
    std::string error;
    if (!saveSnapshot(options.saveFolder, plugin.names, view, panel.lastSaved, error)) {
      reportFailure(error);
      panel.lastSaved = "nothing: " + error;
      status = failedStatus;
    }
  }

  void writeScreenshot() {
    const Rgba8Image shown = window.readBackBuffer();
    std::string error;
    if (!writePng(options.screenshotPath, shown.pixels, shown.width, shown.height, error))
      throw CommandFailure(error);
    std::printf("wrote %s (%dx%d, frame %ld)\n", options.screenshotPath.c_str(), shown.width, shown.height,
                view.frame);
  }

  const PreviewOptions& options;
  const LoadedPlugin& plugin;
  PreviewWindow& window;
  LiveView view;
  FrameStats stats;
  PanelStatus panel;
  int width = 0;
  int height = 0;
  bool paused = false;
  bool saveRequested = false;
  int status = 0;
};

}  // namespace

CLI::App& addPreviewCommand(CLI::App& app, PreviewOptions& options) {
  CLI::App* command = app.add_subcommand(
      "preview", "Show a plug-in live in a window with a slider for every parameter");
  addCommonOptions(*command, options.common, settingOptions | statsOption);
  command->add_option("--width", options.width, "Window width")->check(CLI::Range(64, 16384));
  command->add_option("--height", options.height, "Window height")->check(CLI::Range(64, 16384));
  command->add_option("--save-dir", options.saveFolder, "Where S saves the frame and the preset");
  command->add_option("--frames", options.frames, "Close after this many frames (0: when the window is closed)")
      ->check(CLI::Range(0L, 100000000L));
  command->add_option("--save-at", options.saveAtFrame, "Save as S does after this frame (for scripted runs)")
      ->check(CLI::Range(1L, 100000000L));
  command->add_option("--screenshot", options.screenshotPath, "Write the window, panel included, as PNG on closing");
  return *command;
}

int runPreview(const PreviewOptions& options) {
  checkPreviewOutputs(options);
  const LoadedPlugin plugin = loadPluginWithSettings(options.common);
  std::string error;
  auto window = PreviewWindow::open(options.width, options.height,
                                    pluginDisplayName(*plugin.library) + " - tessaloquin preview", error);
  if (!window) throw CommandFailure(error);
  LivePreview preview(options, plugin, *window);
  preview.start();
  const int status = preview.runUntilClosed();
  if (options.common.stats) preview.printStats();
  return status;
}
