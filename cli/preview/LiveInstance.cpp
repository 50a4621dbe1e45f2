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
platform::Result<> instantiate(PreviewRun& run) {
  const Clock::time_point start = Clock::now();
  run.view.instance = host::PluginInstance::create(run.plugin->library(), viewportOf(*run.view.target));
  run.stats.addInstantiation(reporting::secondsSince(start));
  if (!run.view.instance) return platform::fail(run.plugin->file() + " failed to instantiate");
  return {};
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
platform::Result<> drawForward(PreviewRun& run) {
  giveKeptValues(run);
  LiveView& view = run.view;
  long drawn = 0;
  const host::InstanceFrames frames{*view.instance, nullptr, drawn};
  const long skipped = view.frame - 1;
  // The events of --set NAME=fire@FRAME again at their frames, as the first instance had them.
  const auto fireNext = [&run, &view](long done) { run.firings.beforeFrame(*view.instance, done + 1); };
  fireNext(0);
  const Clock::time_point start = Clock::now();
  if (platform::Result<> drawn = run.frameDrawer->drawUpTo(frames, skipped, nullptr, fireNext); !drawn) return drawn;
  const double skippedSeconds = reporting::secondsSince(start);
  if (platform::Result<> drawn = run.frameDrawer->drawUpTo(frames, view.frame, view.target.get()); !drawn)
    return drawn;
  if (skipped > 0) run.stats.addSkipped(skipped, skippedSeconds, host::DrawSize::OnePixel);
  return {};
}

// The rebuilt library, from a copy of the watched file; `version` is the
// version copied.
platform::Result<> loadRebuild(PreviewRun& run, FileStamp& version) {
  auto copy = LibraryCopy::make(run.watch->path(), version);
  if (!copy) return std::move(copy).failure();
  auto loaded = PreviewedLibrary::load(run.watch->path(), std::move(copy).value());
  if (!loaded) return std::move(loaded).failure();
  run.plugin = std::move(loaded).value();
  return {};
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
  host::PluginMessages messages(host::PluginMessages::PassOn::toStandardError);
  const platform::Result<> made = instantiate(run);
  const std::string said = messages.finish();
  if (!made && !run.watch) throw PreviewFailure(made.message() + " (see its messages above)");
  if (!made) return showFailure(run, made.message() + "; waiting for a rebuild", said);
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
  FileStamp version;
  host::PluginMessages messages(host::PluginMessages::PassOn::toStandardError);
  platform::Result<> made = loadRebuild(run, version);
  if (made) made = instantiate(run);
  if (made) made = drawForward(run);
  const std::string said = messages.finish();
  run.watch->setInUse(version);
  if (!made) {
    run.view.instance.reset();
    return showFailure(run, "reload failed: " + made.message(), said);
  }
  sayReloaded(run, said);
}

}  // namespace preview
