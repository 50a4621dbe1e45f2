// The live instance: the first, made from the start values; the values kept
// across instances by name; and with --watch the reload of each rebuild.
#include <cstdio>
#include <ctime>

#include "PreviewRun.h"
#include "host/PluginMessages.h"
#include "preview/LibraryCopy.h"

namespace preview {

namespace {

// Hours, minutes and seconds of the local time now.
std::string timeOfDay() {
  const std::time_t now = std::time(nullptr);
  char text[16] = "";
  if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%H:%M:%S", local);
  return text;
}

// A new instance at the target's size, timed.
bool instantiate(PreviewRun& run, std::string& error) {
  const Clock::time_point start = Clock::now();
  run.view.instance = host::PluginInstance::create(run.plugin->library(), viewportOf(*run.view.target));
  run.stats.addInstantiation(reporting::secondsSince(start));
  if (!run.view.instance) {
    error = run.plugin->file() + " failed to instantiate";
    return false;
  }
  return true;
}

// Says on standard error and in the window why there is no picture.
void showFailure(PreviewRun& run, const std::string& error, const std::string& messages) {
  sayFailure(run, error);
  run.messages = {error, messages, true};
}

// Every value but the events', which hold nothing to keep.
void keepValues(PreviewRun& run) {
  if (!run.view.instance) return;
  const parameters::ParameterNames& names = run.plugin->names();
  for (const host::ParameterInfo& param : names.parameters())
    if (param.kind != host::ParameterKind::Event)
      run.keptValues[names.keyOf(param)] = parameters::currentValue(*run.view.instance, param);
}

// The kept values, each to the parameter of the same name and kind in this build.
void giveKeptValues(PreviewRun& run) {
  const parameters::ParameterNames& names = run.plugin->names();
  for (const host::ParameterInfo& param : names.parameters()) {
    const auto kept = run.keptValues.find(names.keyOf(param));
    if (kept == run.keptValues.end() || kept->second.text.has_value() != host::takesText(param.kind)) continue;
    parameters::ParameterAssignment value = kept->second;
    value.index = param.index;
    parameters::sendAssignment(*run.view.instance, value);
  }
}

// The kept values into the new instance, then frames 1 to the current one,
// all but the last into the 1x1 target, the events fired at their frames;
// the last is the picture shown.
bool drawForward(PreviewRun& run, std::string& error) {
  giveKeptValues(run);
  LiveView& view = run.view;
  long drawn = 0;
  const host::InstanceFrames frames{*view.instance, nullptr, drawn};
  const long skipped = view.frame - 1;
  // The events of --set NAME=fire@FRAME again at their frames, as the first instance had them.
  const auto fireNext = [&run, &view](long done) { run.firings.beforeFrame(*view.instance, done + 1); };
  fireNext(0);
  const Clock::time_point start = Clock::now();
  if (const platform::Result<> drawn = run.frameDrawer->drawUpTo(frames, skipped, nullptr, fireNext); !drawn) {
    error = drawn.message();
    return false;
  }
  const double skippedSeconds = reporting::secondsSince(start);
  if (const platform::Result<> drawn = run.frameDrawer->drawUpTo(frames, view.frame, view.target.get()); !drawn) {
    error = drawn.message();
    return false;
  }
  if (skipped > 0) run.stats.addSkipped(skipped, skippedSeconds, host::DrawSize::OnePixel);
  return true;
}

// The rebuilt library, from a copy of the watched file; `version` is the
// version copied.
bool loadRebuild(PreviewRun& run, FileStamp& version, std::string& error) {
  auto copy = LibraryCopy::make(run.watch->path(), version, error);
  if (copy) run.plugin = PreviewedLibrary::load(run.watch->path(), std::move(copy), error);
  return run.plugin != nullptr;
}

// What a good reload says: on standard output, in the panel and, with what the
// plug-in said on loading, under it.
void sayReloaded(PreviewRun& run, const std::string& said) {
  run.panel.pluginName = host::pluginDisplayName(run.plugin->library());
  run.panel.lastReload = "at frame " + std::to_string(run.view.frame) + ", " + timeOfDay();
  run.messages = {said.empty() ? "" : "the plug-in's messages on loading", said, false};
  std::printf("reloaded %s (frame %ld)\n", run.watch->path().c_str(), run.view.frame);
  std::fflush(stdout);
}

}  // namespace

host::Viewport viewportOf(const host::RenderTarget& target) {
  return host::Viewport{0, 0, static_cast<uint32_t>(target.width()), static_cast<uint32_t>(target.height())};
}

void startLiveInstance(PreviewRun& run) {
  // Kept for the first instance that a rebuild makes when this one fails.
  const parameters::ParameterNames& names = run.plugin->names();
  for (const parameters::ParameterAssignment& setting : run.startValues) {
    for (const host::ParameterInfo& param : names.parameters())
      if (param.index == setting.index && setting.fireFrame == 0) run.keptValues[names.keyOf(param)] = setting;
  }
  std::string error;
  host::PluginMessages messages(host::PluginMessages::PassOn::toStandardError);
  const bool made = instantiate(run, error);
  const std::string said = messages.finish();
  if (!made && !run.watch) throw PreviewFailure(error + " (see its messages above)");
  if (!made) return showFailure(run, error + "; waiting for a rebuild", said);
  if (const platform::Result<> applied = parameters::applySettings(*run.view.instance, run.startValues); !applied)
    throw PreviewFailure(applied.message());
}

void loseInstance(PreviewRun& run, const std::string& error) {
  keepValues(run);
  run.view.instance.reset();
  showFailure(run, error + "; waiting for a rebuild", "");
}

void resetValues(PreviewRun& run) {
  for (const host::ParameterInfo& param : run.plugin->names().parameters()) {
    if (host::takesText(param.kind))
      run.view.instance->setParameterText(param.index, param.defaultText);
    else
      run.view.instance->setParameter(param.index, param.defaultValue);
  }
}

void dropPlugin(PreviewRun& run) {
  run.view.instance.reset();
  run.plugin.reset();
}

void reloadWhenRebuilt(PreviewRun& run) {
  if (!run.watch || !run.watch->newVersionSettled(Clock::now())) return;
  keepValues(run);
  dropPlugin(run);
  std::string error;
  FileStamp version;
  host::PluginMessages messages(host::PluginMessages::PassOn::toStandardError);
  const bool made = loadRebuild(run, version, error) && instantiate(run, error) && drawForward(run, error);
  const std::string said = messages.finish();
  run.watch->setInUse(version);
  if (!made) {
    run.view.instance.reset();
    return showFailure(run, "reload failed: " + error, said);
  }
  sayReloaded(run, said);
}

}  // namespace preview
