// `tessaloquin render`: draw frames of a plug-in as a host would and keep some:
// one still, a numbered sequence, a video, and float pictures beside them.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <optional>

#include "CommandSupport.h"
#include "Commands.h"
#include "FrameOutput.h"
#include "FrameRange.h"
#include "FrameStats.h"
#include "OffscreenRenderer.h"
#include "ParameterAssignments.h"
#include "ProgressLine.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool keepsSequence(const std::string& path) {
  std::string ignored;
  const auto kind = outputKindOf(path, ignored);
  return kind && (*kind == OutputKind::PngSequence || *kind == OutputKind::PfmSequence ||
                  *kind == OutputKind::Video);
}

// The frames kept: --range A:B; without it frames 1 to N for a sequence or a
// video and frame N alone for a still, N from --frames.
FrameRange framesToKeep(const RenderOptions& options, bool sequence) {
  if (options.range.empty())
    return sequence ? FrameRange{1, options.frames} : FrameRange{options.frames, options.frames};
  std::string error;
  const auto range = parseFrameRange(options.range, error);
  if (!range) throw CommandFailure(error, usageStatus);
  return *range;
}

struct OutputTarget {
  std::string path;
  bool isFloat;
  OutputKind kind;
  std::unique_ptr<FrameOutput> output;
};

// What a render writes, checked before anything is drawn.
struct RenderPlan {
  FrameRange range;
  std::vector<OutputTarget> targets;
};

// The outputs (-o, or tessaloquin.png when neither -o nor --float is given,
// and --float) and the frames they keep; throws a usage failure for an output
// that cannot take them.
RenderPlan planOutputs(const RenderOptions& options) {
  RenderPlan plan;
  if (!options.outputPath.empty() || options.floatPath.empty())
    plan.targets.push_back({options.outputPath.empty() ? "tessaloquin.png" : options.outputPath, false,
                            OutputKind::Png, nullptr});
  if (!options.floatPath.empty()) plan.targets.push_back({options.floatPath, true, OutputKind::Pfm, nullptr});

  bool sequence = false;
  for (const OutputTarget& target : plan.targets) sequence = sequence || keepsSequence(target.path);
  plan.range = framesToKeep(options, sequence);
  std::string error;
  for (OutputTarget& target : plan.targets) {
    const auto kind = checkOutput(target.path, target.isFloat, plan.range, options.width, options.height, error);
    if (!kind) throw CommandFailure(error, usageStatus);
    target.kind = *kind;
  }
  return plan;
}

// The --sweep values resolved against the plug-in's parameters; throws a usage failure for a wrong one.
std::vector<ParameterSweep> parseSweeps(const RenderOptions& options, const ParameterNames& names,
                                        const FrameRange& range) {
  std::vector<ParameterSweep> sweeps;
  std::string error;
  for (const std::string& text : options.sweeps) {
    ParameterSweep sweep{};
    if (!parseSweep(text, names, sweep, error)) throw CommandFailure(error, usageStatus);
    for (const ParameterSweep& earlier : sweeps) {
      if (earlier.index == sweep.index) throw CommandFailure("\"" + sweep.name + "\" is swept twice", usageStatus);
    }
    sweeps.push_back(sweep);
  }
  if (!sweeps.empty() && range.count() < 2)
    throw CommandFailure("--sweep moves a parameter across a sequence; keep more than one frame (--range, "
                         "or --frames with a video or a numbered sequence)",
                         usageStatus);
  return sweeps;
}

// Sets each swept parameter to its value on frame `position` of the kept `range`.
bool setSweptValues(const host::PluginInstance& instance, const std::vector<ParameterSweep>& sweeps,
                    long position, const FrameRange& range, std::string& error) {
  for (const ParameterSweep& sweep : sweeps) {
    if (instance.setParameter(sweep.index, sweep.valueAt(position, range.count())) != FF_SUCCESS) {
      error = "the plug-in refused a value of the sweep of \"" + sweep.name + "\"";
      return false;
    }
  }
  return true;
}

// A GL context of the chosen backend and the plug-in's instance drawing into
// the target of the picture's size; the context outlives the renderer.
struct Drawing {
  std::unique_ptr<host::GlContext> context;
  std::unique_ptr<host::OffscreenRenderer> renderer;
};

Drawing startDrawing(const host::PluginLibrary& plugin, const RenderOptions& options, FrameStats& stats) {
  std::string error;
  Drawing drawing;
  drawing.context = host::createGlContext(options.common.backend, error);
  if (!drawing.context) throw CommandFailure(error);
  const host::OffscreenSettings offscreen{
      options.width, options.height, options.supersample,
      options.floatPath.empty() ? host::PixelFormat::Rgba8 : host::PixelFormat::Rgba32F};
  drawing.renderer = host::OffscreenRenderer::create(plugin, offscreen, error);
  if (!drawing.renderer) throw CommandFailure(error);
  stats.addInstantiation(drawing.renderer->instantiationSeconds());
  return drawing;
}

// The values of the first drawn frame: the preset and --set, and each sweep's start.
void applyStartValues(const host::PluginInstance& instance, const std::vector<ParameterAssignment>& settings,
                      const std::vector<ParameterSweep>& sweeps, const FrameRange& range) {
  std::string error;
  if (!applySettings(instance, settings, error) || !setSweptValues(instance, sweeps, 0, range, error))
    throw CommandFailure(error);
}

void openOutputs(std::vector<OutputTarget>& targets, const RenderOptions& options) {
  std::string error;
  for (OutputTarget& target : targets) {
    target.output = openOutput(target.path, target.kind, options.width, options.height,
                               options.framesPerSecond, error);
    if (!target.output) throw CommandFailure(error);
  }
}

// Completes every output and says what it holds.
void finishOutputs(std::vector<OutputTarget>& targets, const FrameRange& range) {
  std::string error;
  for (OutputTarget& target : targets) {
    if (!target.output->finish(error)) throw CommandFailure(error);
    std::printf("wrote %s\n", target.output->summary(range).c_str());
  }
}

// Draws frames 1 .. first - 1, which nobody keeps: into the 1x1 viewport, or at
// full size with --no-skip.
bool drawEarlierFrames(host::OffscreenRenderer& renderer, long first, bool fullSize,
                       FrameStats& stats, std::string& error) {
  const long count = first - 1;
  if (count < 1) return true;
  ProgressLine progress(fullSize ? "earlier frame" : "skipped frame", count);
  const Clock::time_point start = Clock::now();
  if (!renderer.drawUpTo(count, fullSize, error,
                         [&progress](long frame) { progress.update(frame, "frame " + std::to_string(frame)); }))
    return false;
  stats.addSkipped(count, secondsSince(start), fullSize);
  return true;
}

// Draws frames first .. last, each with the sweeps' values for it, and hands
// each picture to every output. The progress line is gone when this returns.
bool drawKeptFrames(host::OffscreenRenderer& renderer, const FrameRange& range,
                    const std::vector<ParameterSweep>& sweeps, std::vector<OutputTarget>& targets,
                    FrameStats& stats, std::string& error) {
  ProgressLine progress("frame", range.count());
  for (long frame = range.first; frame <= range.last; ++frame) {
    const long position = frame - range.first;
    if (!setSweptValues(renderer.instance(), sweeps, position, range, error)) return false;
    const Clock::time_point start = Clock::now();
    if (renderer.drawFrame() != FF_SUCCESS) {
      error = "the plug-in failed to draw frame " + std::to_string(frame);
      return false;
    }
    stats.addFrame(secondsSince(start));
    const host::Picture picture = renderer.readPicture();
    for (OutputTarget& target : targets) {
      if (!target.output->write(frame, picture, error)) return false;
    }
    progress.update(position + 1, "frame " + std::to_string(frame));
  }
  return true;
}

}  // namespace

CLI::App& addRenderCommand(CLI::App& app, RenderOptions& options) {
  CLI::App* command = app.add_subcommand(
      "render", "Draw frames of a plug-in as a host would and write them as PNG, PFM or video");
  addCommonOptions(*command, options.common, settingOptions | statsOption | glOption);
  command->add_option("--width", options.width, "Width in pixels")->check(CLI::Range(1, 16384));
  command->add_option("--height", options.height, "Height in pixels")->check(CLI::Range(1, 16384));
  auto* frames = command
                     ->add_option("--frames", options.frames,
                                  "Frames to draw: a still is frame N, a sequence or video frames 1 to N")
                     ->check(CLI::Range(1L, 100000000L));
  command->add_option("--range", options.range, "FIRST:LAST, the frames to keep (a sequence or video)")
      ->excludes(frames);
  command->add_option("--sweep", options.sweeps,
                      "NAME=FROM:TO, moved linearly from the first kept frame to the last (over --set)");
  command->add_option("--supersample", options.supersample,
                      "Draw K times larger in each direction and average down")
      ->check(CLI::Range(1, 8));
  command->add_option("-o,--output", options.outputPath,
                      "PNG file, numbered PNG sequence (out/frame-%05d.png) or video (.mp4, .gif, ...)");
  command->add_option("--float", options.floatPath,
                      "Also keep the unclamped float picture as PFM (a %05d name for a sequence)");
  command->add_option("--fps", options.framesPerSecond, "Frame rate of a video")->check(CLI::Range(1, 240));
  command->add_flag("--no-skip", options.noSkip,
                    "Draw the frames before the first kept one at full size instead of 1x1");
  return *command;
}

int runRender(const RenderOptions& options) {
  RenderPlan plan = planOutputs(options);
  const LoadedPlugin plugin = loadPluginWithSettings(options.common);
  const std::vector<ParameterSweep> sweeps = parseSweeps(options, plugin.names, plan.range);

  FrameStats stats;
  Drawing drawing = startDrawing(*plugin.library, options, stats);
  host::OffscreenRenderer& renderer = *drawing.renderer;
  applyStartValues(renderer.instance(), plugin.settings, sweeps, plan.range);
  openOutputs(plan.targets, options);

  std::string error;
  if (!drawEarlierFrames(renderer, plan.range.first, options.noSkip, stats, error) ||
      !drawKeptFrames(renderer, plan.range, sweeps, plan.targets, stats, error))
    throw CommandFailure(error);
  finishOutputs(plan.targets, plan.range);

  if (options.common.stats) {
    const std::string size = std::to_string(options.width * options.supersample) + "x" +
                             std::to_string(options.height * options.supersample);
    std::fputs(stats.report(size).c_str(), stdout);
  }
  return 0;
}
