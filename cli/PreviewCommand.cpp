// `tessaloquin preview`: the plug-in live in a window, with its parameters as
// sliders, as a VJ host would show it; with --watch, loaded anew whenever its
// library is rebuilt.
#include <CLI/CLI.hpp>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "CloseOnInterrupt.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "FramePacer.h"
#include "FrameStats.h"
#include "ImageFile.h"
#include "LibraryWatch.h"
#include "OutputPaths.h"
#include "ParameterAssignments.h"
#include "ParameterPanel.h"
#include "PictureReadback.h"
#include "PluginMessages.h"
#include "PresetFile.h"
#include "PreviewKeys.h"
#include "PreviewWindow.h"
#include "PreviewedLibrary.h"

namespace {

using Clock = std::chrono::steady_clock;

// A rebuilt library is loaded once its file has kept its size and time this long.
constexpr auto settlingTime = std::chrono::milliseconds(500);

// The live instance and the picture it draws into, at the window's size; the
// frames drawn only to bring a new instance's clock forward go into `skipTarget`.
struct LiveView {
  std::unique_ptr<host::RenderTarget> target;
  std::unique_ptr<host::RenderTarget> skipTarget;
  std::unique_ptr<host::PluginInstance> instance;
  long frame = 0;  // frames drawn: the plug-in's clock
};

FFViewportRecord viewportOf(const host::RenderTarget& target) {
  return FFViewportRecord{0, 0, static_cast<uint32_t>(target.width()), static_cast<uint32_t>(target.height())};
}

// The target at the window's size; an instance is told of a new size.
bool fitToWindow(LiveView& view, int width, int height, std::string& error) {
  if (view.target && view.target->width() == width && view.target->height() == height) return true;
  view.target = host::RenderTarget::create(width, height, host::PixelFormat::Rgba8, error);
  if (!view.target) return false;
  if (view.instance) view.instance->resize(viewportOf(*view.target));
  return true;
}

void showPicture(const host::RenderTarget& target) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, target.width(), target.height(), 0, 0, target.width(), target.height(), GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The window without a picture, while there is no instance.
void showNoPicture(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glClearColor(0.12f, 0.12f, 0.12f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Writes the current frame as FOLDER/frame-NNNNNN.png and the values as the
// preset FOLDER/frame-NNNNNN.json; `render --frames N --preset` gives the same picture.
bool saveSnapshot(const std::string& folder, const ParameterNames& names, const LiveView& view, std::string& savedAs,
                  std::string& error) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06ld", view.frame);
  const std::string stem = (std::filesystem::path(folder) / name).string();
  const host::Picture picture = host::readPicture(*view.target);
  if (!writePng(stem + ".png", host::toRgba8TopFirst(picture), picture.width, picture.height, error)) return false;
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

// The keys of --key-at and --save-at. Throws a usage failure for a wrong one,
// and for one after the last frame of --frames, which would never be pressed.
std::vector<ScriptedKey> scriptOf(const PreviewOptions& options) {
  std::vector<ScriptedKey> script;
  std::string error;
  for (const std::string& text : options.scriptedKeys) {
    ScriptedKey scripted{};
    if (!parseScriptedKey(text, scripted, error)) throw CommandFailure(error, usageStatus);
    if (options.frames > 0 && scripted.frame > options.frames)
      throw CommandFailure("--key-at " + text + " comes after the last frame (--frames " +
                               std::to_string(options.frames) + "): the key would never be pressed",
                           usageStatus);
    script.push_back(scripted);
  }
  if (options.saveAtFrame > 0) {
    if (options.frames > 0 && options.saveAtFrame > options.frames)
      throw CommandFailure("--save-at " + std::to_string(options.saveAtFrame) +
                               " comes after the last frame (--frames " + std::to_string(options.frames) +
                               "): nothing would be saved",
                           usageStatus);
    script.push_back({options.saveAtFrame, GLFW_KEY_S});
  }
  return script;
}

// The plug-in library to show and the values --preset and --set give it; the
// library is loaded before the window opens, so that a wrong file, name or
// value is said first. With --watch it is loaded from a private copy.
struct PreviewStart {
  std::unique_ptr<PreviewedLibrary> plugin;
  std::vector<ParameterAssignment> settings;
  FileStamp loadedVersion;
};

PreviewStart loadForPreview(const PreviewOptions& options) {
  const std::string file = pluginFileOf(options.common.pluginPath);
  PreviewStart start;
  std::string error;
  std::unique_ptr<LibraryCopy> copy;
  if (options.watch) {
    copy = LibraryCopy::make(file, start.loadedVersion, error);
    if (!copy) throw CommandFailure(error);
  }
  start.plugin = PreviewedLibrary::load(file, std::move(copy), error);
  if (!start.plugin) throw CommandFailure(error);
  if (!collectSettings(start.plugin->names(), options.common.presetPath, options.common.assignments, start.settings,
                       error))
    throw CommandFailure(error, usageStatus);
  return start;
}

// Hours, minutes and seconds of the local time now.
std::string timeOfDay() {
  const std::time_t now = std::time(nullptr);
  char text[16] = "";
  if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%H:%M:%S", local);
  return text;
}

// The preview from the first frame to the closing of the window: the keys,
// the frames drawn live, saving, the panel, the screenshot and, with --watch,
// the reloads of the library.
class LivePreview {
 public:
  LivePreview(const PreviewOptions& options, PreviewStart start, std::vector<ScriptedKey> script,
              PreviewWindow& window)
      : options(options),
        plugin(std::move(start.plugin)),
        settings(std::move(start.settings)),
        script(std::move(script)),
        window(window),
        pacer(options.hostRate) {
    panel.pluginName = pluginDisplayName(plugin->library());
    panel.hostRate = options.hostRate;
    if (options.watch) {
      watch.emplace(plugin->file(), settlingTime);
      watch->setInUse(start.loadedVersion);
      panel.watchedFile = plugin->file();
    }
    window.setKeyHandler([this](int key) { handleKey(key); });
  }
  ~LivePreview() {
    window.setKeyHandler(nullptr);
    dropPlugin();
  }
  LivePreview(const LivePreview&) = delete;
  LivePreview& operator=(const LivePreview&) = delete;

  // Makes the instance at the window's size with the preset and --set values.
  // Without --watch an instance that cannot be made ends the preview; with it,
  // the window says why and waits for a rebuild.
  void start() {
    std::string error;
    window.framebufferSize(width, height);
    if (!fitToWindow(view, std::max(width, 1), std::max(height, 1), error)) throw CommandFailure(error);
    view.skipTarget = host::RenderTarget::create(1, 1, host::PixelFormat::Rgba8, error);
    if (!view.skipTarget) throw CommandFailure(error);
    if (watch) {
      std::printf("watching %s\n", plugin->file().c_str());
      std::fflush(stdout);
    }
    // Kept for the first instance that a rebuild makes when this one fails.
    for (const ParameterAssignment& setting : settings) {
      for (const host::ParameterInfo& param : plugin->names().parameters())
        if (param.index == setting.index) keptValues[param.name] = setting.value;
    }
    host::PluginMessages messages(host::PluginMessages::PassOn::toStandardError);
    const bool made = instantiate(error);
    const std::string said = messages.finish();
    if (!made && !watch) throw CommandFailure(error + " (see its messages above)");
    if (!made) return showFailure(error + "; waiting for a rebuild", said);
    if (!applySettings(*view.instance, settings, error)) throw CommandFailure(error);
  }

  // Shows frames until the window is closed or --frames is reached; the exit status.
  int runUntilClosed() {
    const CloseOnInterrupt interrupt;
    for (;;) {
      std::this_thread::sleep_until(pacer.nextFrameAt());
      window.beginFrame(paused || !view.instance);
      if (interrupt.requested()) window.requestClose();
      reloadWhenRebuilt();
      window.framebufferSize(width, height);
      if (width > 0 && height > 0) {
        std::string error;
        if (!fitToWindow(view, width, height, error)) throw CommandFailure(error);
        if (view.instance && !paused) drawFrame();
        if (view.instance) {
          showPicture(*view.target);
        } else {
          showNoPicture(width, height);
        }
      }
      saveWhenAsked();
      panel.frame = view.frame;
      panel.paused = paused;
      if (panelShown)
        drawParameterPanel(plugin ? plugin->names() : noNames, plugin ? plugin->bands() : noBands, view.instance.get(),
                           panel);
      // A failure shows whether or not the panel does; what a good build said goes with the panel.
      if (!messageHeading.empty() && (messagesSayFailure || panelShown))
        drawPluginMessages(messageHeading, pluginMessages, messagesSayFailure);
      window.drawPanel();
      const bool closing = window.closeRequested() || (options.frames > 0 && view.frame >= options.frames);
      if (closing && !options.screenshotPath.empty()) writeScreenshot();
      window.present();
      pacer.frameShown(Clock::now());
      panel.reachedRate = pacer.reachedRate();
      if (closing) return status;
    }
  }

  void printStats() const {
    std::fputs(stats.report(std::to_string(width) + "x" + std::to_string(height)).c_str(), stdout);
    std::printf("stats: paced at %d Hz, %.1f frames a second shown over the last second\n", pacer.rate(),
                pacer.reachedRate());
  }

 private:
  void handleKey(int key) {
    if (key == GLFW_KEY_S) saveRequested = true;
    if (key == GLFW_KEY_SPACE) paused = !paused;
    if (key == GLFW_KEY_ESCAPE || key == GLFW_KEY_Q) window.requestClose();
    if (key == GLFW_KEY_H) panelShown = !panelShown;
    if (key == GLFW_KEY_F) window.toggleFullscreen();
    if (key == GLFW_KEY_R && view.instance) {
      for (const host::ParameterInfo& param : plugin->names().parameters())
        view.instance->setParameter(param.index, param.defaultValue);
    }
  }

  // A new instance at the target's size, timed.
  bool instantiate(std::string& error) {
    const Clock::time_point start = Clock::now();
    view.instance = host::PluginInstance::create(plugin->library(), viewportOf(*view.target));
    stats.addInstantiation(std::chrono::duration<double>(Clock::now() - start).count());
    if (!view.instance) {
      error = plugin->file() + " failed to instantiate";
      return false;
    }
    return true;
  }

  // The next frame into the target, timed to its end, and the keys scripted
  // for it. Without --watch a failed draw ends the preview.
  void drawFrame() {
    view.target->bind();
    const Clock::time_point start = Clock::now();
    if (view.instance->draw(view.target->framebuffer()) != FF_SUCCESS) {
      const std::string error = "the plug-in failed to draw frame " + std::to_string(view.frame + 1);
      if (!watch) throw CommandFailure(error);
      keepValues();
      view.instance.reset();
      return showFailure(error + "; waiting for a rebuild", "");
    }
    glFinish();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (options.common.stats) stats.addFrame(seconds);
    panel.frameMilliseconds = seconds * 1e3;
    ++view.frame;
    for (int key : keysAt(script, view.frame)) handleKey(key);
  }

  // Saves after S or at --save-at; a failed save is said and the preview goes on.
  void saveWhenAsked() {
    if (!saveRequested || view.frame == 0) return;
    saveRequested = false;
    if (!view.instance) {
      panel.lastSaved = "nothing: there is no instance";
      return;
    }
    std::string error;
    if (!saveSnapshot(options.saveFolder, plugin->names(), view, panel.lastSaved, error)) {
      reportFailure(error);
      panel.lastSaved = "nothing: " + error;
      status = failedStatus;
    }
  }

  void writeScreenshot() {
    const Rgba8Image shown = window.readBackBuffer();
    std::string error;
    if (!writePng(options.screenshotPath, shown.pixels, shown.width, shown.height, error)) throw CommandFailure(error);
    std::printf("wrote %s (%dx%d, frame %ld)\n", options.screenshotPath.c_str(), shown.width, shown.height,
                view.frame);
  }

  // The instance goes first, with the window's context current, then the
  // library is deinitialised and unloaded, and its copy removed.
  void dropPlugin() {
    view.instance.reset();
    plugin.reset();
  }

  // With --watch: once a rebuilt library has settled, the old instance and
  // library go and the new ones come, with the values of the parameters that
  // both have (by name) and the clock brought forward to the same frame.
  void reloadWhenRebuilt() {
    if (!watch || !watch->newVersionSettled(Clock::now())) return;
    keepValues();
    dropPlugin();
    std::string error;
    FileStamp version;
    host::PluginMessages messages(host::PluginMessages::PassOn::toStandardError);
    auto copy = LibraryCopy::make(watch->path(), version, error);
    if (copy) plugin = PreviewedLibrary::load(watch->path(), std::move(copy), error);
    const bool made = plugin && instantiate(error) && drawForward(error);
    const std::string said = messages.finish();
    watch->setInUse(version);
    if (!made) {
      view.instance.reset();
      return showFailure("reload failed: " + error, said);
    }
    panel.pluginName = pluginDisplayName(plugin->library());
    panel.lastReload = "at frame " + std::to_string(view.frame) + ", " + timeOfDay();
    messageHeading = said.empty() ? "" : "the plug-in's messages on loading";
    pluginMessages = said;
    messagesSayFailure = false;
    std::printf("reloaded %s (frame %ld)\n", watch->path().c_str(), view.frame);
    std::fflush(stdout);
  }

  void keepValues() {
    if (!view.instance) return;
    for (const host::ParameterInfo& param : plugin->names().parameters())
      keptValues[param.name] = view.instance->parameter(param.index);
  }

  // The kept values into the new instance, then frames 1 to the current one,
  // all but the last into the 1x1 target; the last is the picture shown.
  bool drawForward(std::string& error) {
    for (const host::ParameterInfo& param : plugin->names().parameters()) {
      const auto kept = keptValues.find(param.name);
      if (kept != keptValues.end()) view.instance->setParameter(param.index, kept->second);
    }
    const Clock::time_point start = Clock::now();
    for (long frame = 1; frame <= view.frame; ++frame) {
      const host::RenderTarget& into = frame < view.frame ? *view.skipTarget : *view.target;
      into.bind();
      if (view.instance->draw(into.framebuffer()) != FF_SUCCESS) {
        error = "the plug-in failed to draw frame " + std::to_string(frame);
        return false;
      }
    }
    glFinish();
    if (view.frame > 1)
      stats.addSkipped(view.frame - 1, std::chrono::duration<double>(Clock::now() - start).count(), false);
    return true;
  }

  // Says on standard error and in the window why there is no picture.
  void showFailure(const std::string& error, const std::string& messages) {
    reportFailure(error);
    messageHeading = error;
    pluginMessages = messages;
    messagesSayFailure = true;
  }

  const PreviewOptions& options;
  std::unique_ptr<PreviewedLibrary> plugin;  // outlives the instance in `view`
  LiveView view;
  std::vector<ParameterAssignment> settings;
  std::vector<ScriptedKey> script;
  PreviewWindow& window;
  std::optional<LibraryWatch> watch;
  std::map<std::string, float> keptValues;  // by parameter name, across reloads
  const ParameterNames noNames{{}, {}};
  const ParameterBands noBands;
  std::string messageHeading;  // empty: no messages shown
  std::string pluginMessages;
  bool messagesSayFailure = false;
  FrameStats stats;
  FramePacer pacer;
  PanelStatus panel;
  int width = 0;
  int height = 0;
  bool paused = false;
  bool panelShown = true;
  bool saveRequested = false;
  int status = 0;
};

}  // namespace

CLI::App& addPreviewCommand(CLI::App& app, PreviewOptions& options) {
  CLI::App* command =
      app.add_subcommand("preview", "Show a plug-in live in a window with a slider for every parameter");
  addCommonOptions(*command, options.common, settingOptions | statsOption);
  command->add_option("--width", options.width, "Window width")->check(CLI::Range(64, 16384))->capture_default_str();
  command->add_option("--height", options.height, "Window height")
      ->check(CLI::Range(64, 16384))
      ->capture_default_str();
  command
      ->add_option("--host-rate", options.hostRate,
                   "HZ: frames a second shown, as a host at that rate shows them, whatever the display refreshes at")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  command->add_flag("--watch", options.watch,
                    "Load the plug-in anew when its library is rebuilt, keeping the values and the frame");
  command->add_option("--save-dir", options.saveFolder, "Where S saves the frame and the preset")
      ->capture_default_str();
  command->add_option("--frames", options.frames, "Close after this many frames (0: when the window is closed)")
      ->check(CLI::Range(0L, 100000000L));
  command->add_option("--save-at", options.saveAtFrame, "Save as S does after this frame (for scripted runs)")
      ->check(CLI::Range(1L, 100000000L));
  command->add_option("--key-at", options.scriptedKeys,
                      "N:KEY, press KEY after frame N (for scripted runs); keys " + previewKeyNames());
  command->add_option("--screenshot", options.screenshotPath, "Write the window, panel included, as PNG on closing");
  return *command;
}

int runPreview(const PreviewOptions& options) {
  checkPreviewOutputs(options);
  std::vector<ScriptedKey> script = scriptOf(options);
  PreviewStart start = loadForPreview(options);
  std::string error;
  auto window = PreviewWindow::open(options.width, options.height,
                                    pluginDisplayName(start.plugin->library()) + " - tessaloquin preview", error);
  if (!window) throw CommandFailure(error);
  LivePreview preview(options, std::move(start), std::move(script), *window);
  preview.start();
  const int status = preview.runUntilClosed();
  if (options.common.stats) preview.printStats();
  return status;
}
