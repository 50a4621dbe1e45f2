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
#include "ParameterSettings.h"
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
std::optional<FrameRange> framesToKeep(const RenderOptions& options, bool sequence,
                                       std::string& error) {
  if (!options.range.empty()) return parseFrameRange(options.range, error);
  return sequence ? FrameRange{1, options.frames} : FrameRange{options.frames, options.frames};
}

struct OutputTarget {
  std::string path;
  bool isFloat;
  OutputKind kind;
  std::unique_ptr<FrameOutput> output;
};

bool parseSweeps(const RenderOptions& options, const ParameterNames& names, const FrameRange& range,
                 std::vector<ParameterSweep>& sweeps, std::string& error) {
  for (const std::string& text : options.sweeps) {
    ParameterSweep sweep{};
    if (!parseSweep(text, names, sweep, error)) return false;
    for (const ParameterSweep& earlier : sweeps) {
      if (earlier.index == sweep.index) {
        error = "\"" + sweep.name + "\" is swept twice";
        return false;
      }
    }
    sweeps.push_back(sweep);
  }
  if (!sweeps.empty() && range.count() < 2) {
    error = "--sweep moves a parameter across a sequence; keep more than one frame (--range, "
            "or --frames with a video or a numbered sequence)";
    return false;
  }
  return true;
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
    for (const ParameterSweep& sweep : sweeps) {
      if (renderer.instance().setParameter(sweep.index, sweep.valueAt(position, range.count())) != FF_SUCCESS) {
        error = "the plug-in refused a value of the sweep of \"" + sweep.name + "\"";
        return false;
      }
    }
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

void addRenderCommand(CLI::App& app, RenderOptions& options, int& status) {
  CLI::App* command = app.add_subcommand(
      "render", "Draw frames of a plug-in as a host would and write them as PNG, PFM or video");
  command->add_option("plugin", options.pluginPath, "Plug-in library (default: the one built beside this tool)");
  command->add_option("--width", options.width, "Width in pixels")->check(CLI::Range(1, 16384));
  command->add_option("--height", options.height, "Height in pixels")->check(CLI::Range(1, 16384));
  auto* frames = command
                     ->add_option("--frames", options.frames,
                                  "Frames to draw: a still is frame N, a sequence or video frames 1 to N")
                     ->check(CLI::Range(1L, 100000000L));
  command->add_option("--range", options.range, "FIRST:LAST, the frames to keep (a sequence or video)")
      ->excludes(frames);
  command->add_option("--set", options.assignments,
                      "NAME=VALUE; NAME is a display name, loosely written, or a uniform name");
  command->add_option("--preset", options.presetPath, "JSON file of name: value pairs, applied before --set");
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
  command->add_flag("--stats", options.stats, "Print instantiation and frame times");
  command->add_flag("--no-skip", options.noSkip,
                    "Draw the frames before the first kept one at full size instead of 1x1");
  addGlBackendOption(*command, options.backend);
  command->callback([&options, &status] { status = runRender(options); });
}

int runRender(const RenderOptions& options) {
  std::string error;
  std::vector<OutputTarget> targets;
  if (!options.outputPath.empty() || options.floatPath.empty())
    targets.push_back({options.outputPath.empty() ? "tessaloquin.png" : options.outputPath, false,
                       OutputKind::Png, nullptr});
  if (!options.floatPath.empty())
    targets.push_back({options.floatPath, true, OutputKind::Pfm, nullptr});

  bool sequence = false;
  for (const OutputTarget& target : targets) sequence = sequence || keepsSequence(target.path);
  const auto range = framesToKeep(options, sequence, error);
  if (!range) return reportFailure(error, usageStatus);
  for (OutputTarget& target : targets) {
    const auto kind =
        checkOutput(target.path, target.isFloat, *range, options.width, options.height, error);
    if (!kind) return reportFailure(error, usageStatus);
    target.kind = *kind;
  }

  const std::string path = pluginPathOrDefault(options.pluginPath);
  auto plugin = host::PluginLibrary::load(path, error);
  if (!plugin) return reportFailure(error);
  const ParameterNames names = ParameterNames::of(*plugin);
  std::vector<ParameterAssignment> settings;
  std::vector<ParameterSweep> sweeps;
  if (!collectSettings(names, options.presetPath, options.assignments, settings, error) ||
      !parseSweeps(options, names, *range, sweeps, error))
    return reportFailure(error, usageStatus);

  auto context = host::createGlContext(options.backend, error);
  if (!context) return reportFailure(error);
  const host::OffscreenSettings offscreen{
      options.width, options.height, options.supersample,
      options.floatPath.empty() ? host::PixelFormat::Rgba8 : host::PixelFormat::Rgba32F};
  auto renderer = host::OffscreenRenderer::create(*plugin, offscreen, error);
  if (!renderer) return reportFailure(error);
  FrameStats stats;
  stats.addInstantiation(renderer->instantiationSeconds());
  if (!applySettings(renderer->instance(), settings, error)) return reportFailure(error);
  for (const ParameterSweep& sweep : sweeps) renderer->instance().setParameter(sweep.index, sweep.from);

  for (OutputTarget& target : targets) {
    target.output = openOutput(target.path, target.kind, options.width, options.height,
                               options.framesPerSecond, error);
    if (!target.output) return reportFailure(error);
  }

  if (!drawEarlierFrames(*renderer, range->first, options.noSkip, stats, error))
    return reportFailure(error);
  if (!drawKeptFrames(*renderer, *range, sweeps, targets, stats, error)) return reportFailure(error);

  for (OutputTarget& target : targets) {
    if (!target.output->finish(error)) return reportFailure(error);
    std::printf("wrote %s\n", target.output->summary(*range).c_str());
  }
  if (options.stats) {
    const std::string size = std::to_string(options.width * options.supersample) + "x" +
                             std::to_string(options.height * options.supersample);
    std::fputs(stats.report(size).c_str(), stdout);
  }
  return 0;
}
