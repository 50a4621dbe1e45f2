// `tessaloquin preview`: the plug-in live in a window, with a control for each
// parameter (a slider, a checkbox, a button, a list, a text box by its type),
// as a VJ host would show it; with --watch, loaded anew whenever its
// library is rebuilt. The command checks and loads; the preview itself is
// LivePreview's.
#include <CLI/CLI.hpp>

#include <GLFW/glfw3.h>

#include <filesystem>

#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/NumberOption.h"
#include "output/OutputPaths.h"
#include "parameters/ParameterAssignments.h"
#include "platform/FileExtension.h"
#include "preview/LibraryCopy.h"
#include "preview/LivePreview.h"
#include "preview/PreviewKeys.h"
#include "preview/PreviewWindow.h"
#include "preview/PreviewedLibrary.h"

namespace cli {

namespace {

// Checks, before the window opens, that what S and --screenshot write can be written.
void checkPreviewOutputs(const PreviewOptions& options) {
  std::error_code folderError;
  if (!std::filesystem::is_directory(options.saveFolder, folderError))
    throw CommandFailure("the save folder " + options.saveFolder + " does not exist", usageStatus);
  if (options.screenshotPath.empty()) return;
  if (platform::extensionOf(options.screenshotPath) != ".png")
    throw CommandFailure("the screenshot is written as .png, not '" + options.screenshotPath + "'", usageStatus);
  if (const platform::Result<> writable = output::canWriteFileAt(options.screenshotPath); !writable)
    throw CommandFailure(writable.message(), usageStatus);
}

// The keys of --key-at and --save-at. Throws a usage failure for a wrong one,
// and for one after the last frame of --frames, which would never be pressed.
std::vector<preview::ScriptedKey> scriptOf(const PreviewOptions& options) {
  std::vector<preview::ScriptedKey> script;
  for (const std::string& text : options.scriptedKeys) {
    const platform::Result<preview::ScriptedKey> parsed = preview::parseScriptedKey(text);
    if (!parsed) throw CommandFailure(parsed.message(), usageStatus);
    const preview::ScriptedKey& scripted = *parsed;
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

// The library to show and the values --preset and --set give it; the
// library is loaded before the window opens, so that a wrong file, name or
// value is said first. With --watch it is loaded from a private copy.
preview::PreviewStart loadForPreview(const PreviewOptions& options) {
  const std::string file = pluginFileOf(options.common.pluginPath);
  preview::PreviewStart start;
  std::unique_ptr<preview::LibraryCopy> copy;
  if (options.watch) copy = orThrow(preview::LibraryCopy::make(file, start.loadedVersion));
  start.plugin = orThrow(preview::PreviewedLibrary::load(file, std::move(copy)));
  if (const platform::Result<> collected = parameters::collectSettings(
          start.plugin->names(), options.common.presetPath, options.common.assignments, start.settings);
      !collected)
    throw CommandFailure(collected.message(), usageStatus);
  for (const parameters::ParameterAssignment& setting : start.settings)
    if (options.frames > 0 && setting.fireFrame > options.frames)
      throw CommandFailure("an event is fired at frame " + std::to_string(setting.fireFrame) +
                               ", after the last frame (--frames " + std::to_string(options.frames) +
                               "): it would never fire",
                           usageStatus);
  return start;
}

// What the preview is told of the options.
preview::LivePreviewSettings settingsOf(const PreviewOptions& options) {
  preview::LivePreviewSettings settings;
  settings.hostRate = options.hostRate;
  settings.watch = options.watch;
  settings.frames = options.frames;
  settings.saveFolder = options.saveFolder;
  settings.screenshotPath = options.screenshotPath;
  settings.stats = options.common.stats;
  settings.sayFailure = [](const std::string& message) { reportFailure(message); };
  return settings;
}

}  // namespace

CLI::App& addPreviewCommand(CLI::App& app, PreviewOptions& options) {
  CLI::App* command =
      app.add_subcommand("preview", "Show a plug-in live in a window with a control for every parameter");
  addCommonOptions(*command, options.common, settingOptions | statsOption);
  command->add_option("--width", options.width, "Window width")->check(numberFrom(64, 16384))->capture_default_str();
  command->add_option("--height", options.height, "Window height")
      ->check(numberFrom(64, 16384))
      ->capture_default_str();
  command
      ->add_option("--host-rate", options.hostRate,
                   "HZ: frames a second shown, as a host at that rate shows them, whatever the display refreshes at")
      ->check(numberFrom(1, 1000))
      ->capture_default_str();
  command->add_flag("--watch", options.watch,
                    "Load the plug-in anew when its library is rebuilt, keeping the values and the frame");
  command->add_option("--save-dir", options.saveFolder, "Where S saves the frame and the preset")
      ->capture_default_str();
  command->add_option("--frames", options.frames, "Close after this many frames (0: when the window is closed)")
      ->check(numberFrom(0L, 100000000L));
  command->add_option("--save-at", options.saveAtFrame, "Save as S does after this frame (for scripted runs)")
      ->check(numberFrom(1L, 100000000L));
  command->add_option("--key-at", options.scriptedKeys,
                      "N:KEY, press KEY after frame N (for scripted runs); keys " + preview::previewKeyNames());
  command->add_option("--screenshot", options.screenshotPath, "Write the window, panel included, as PNG on closing");
  return *command;
}

int runPreview(const PreviewOptions& options) {
  checkPreviewOutputs(options);
  std::vector<preview::ScriptedKey> script = scriptOf(options);
  preview::PreviewStart start = loadForPreview(options);
  // Ctrl+C or SIGTERM closes the window as closing it by hand does (the
  // screenshot is written), then the preview ends as an interrupted render does.
  const platform::CloseOnInterrupt interrupt;
  auto window = orThrow(preview::PreviewWindow::open(
      options.width, options.height, host::pluginDisplayName(start.plugin->library()) + " - tessaloquin preview"));
  const preview::LivePreviewSettings settings = settingsOf(options);
  bool savesSucceeded = false;
  try {
    savesSucceeded = preview::runLivePreview(settings, std::move(start), std::move(script), *window, interrupt);
  } catch (const preview::PreviewFailure& failure) {
    throw CommandFailure(failure.what());
  }
  window.reset();
  if (interrupt.requested())
    return reportFailure("interrupted; the preview's window was closed", interrupt.exitStatus());
  return savesSucceeded ? 0 : failedStatus;
}

}  // namespace cli
