// Saving what the preview shows: S and --save-at write the plug-in's frame and
// its values; --screenshot writes the window on closing.
#include <cstdio>
#include <filesystem>

#include "PreviewRun.h"
#include "host/PictureReadback.h"
#include "output/ImageFile.h"
#include "parameters/PresetFile.h"

namespace preview {

namespace {

// Writes the current frame as FOLDER/frame-NNNNNN.png and the values as the
// preset FOLDER/frame-NNNNNN.json, and names the picture in the panel;
// `render --frames N --preset` gives the same picture.
platform::Result<> saveSnapshot(PreviewRun& run) {
  const LiveView& view = run.view;
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06ld", view.frame);
  const std::string stem = (std::filesystem::path(run.settings.saveFolder) / name).string();
  const host::Picture picture = host::readPicture(*view.target);
  if (const platform::Result<> written =
          output::writePng(stem + ".png", host::toRgba8TopFirst(picture), picture.width, picture.height);
      !written)
    return written;
  const parameters::ParameterNames& names = run.plugin->names();
  std::vector<parameters::ParameterAssignment> values;
  for (const host::ParameterInfo& param : names.parameters())
    values.push_back(parameters::currentValue(*view.instance, param));
  if (platform::Result<> saved = parameters::savePreset(stem + ".json", names, values); !saved) return saved;
  run.panel.lastSaved = stem + ".png";
  std::printf("saved %s and %s.json (frame %ld)\n", run.panel.lastSaved.c_str(), stem.c_str(), view.frame);
  std::fflush(stdout);
  return {};
}

}  // namespace

void saveWhenAsked(PreviewRun& run) {
  if (!run.controls.saveRequested || run.view.frame == 0) return;
  run.controls.saveRequested = false;
  if (!run.view.instance) {
    run.panel.lastSaved = "nothing: there is no instance";
    return;
  }
  if (const platform::Result<> saved = saveSnapshot(run); !saved) {
    sayFailure(run, saved.message());
    run.panel.lastSaved = "nothing: " + saved.message();
    run.saveFailed = true;
  }
}

void writeScreenshot(const PreviewRun& run) {
  const fonts::Rgba8Image shown = run.window.readBackBuffer();
  if (const platform::Result<> written =
          output::writePng(run.settings.screenshotPath, shown.pixels, shown.width, shown.height);
      !written)
    throw PreviewFailure(written.message());
  std::printf("wrote %s (%dx%d, frame %ld)\n", run.settings.screenshotPath.c_str(), shown.width, shown.height,
              run.view.frame);
}

}  // namespace preview
