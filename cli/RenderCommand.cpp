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
#include "FrameSchedule.h"
#include "FrameStats.h"
#include "OffscreenRenderer.h"
#include "ParameterAssignments.h"
#include "ProgressLine.h"
#include "RenderInputs.h"
#include "VideoFormats.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames of at least this many pixels (as drawn, supersampling included) show
// the steps of each frame on the progress line: one takes seconds.
constexpr long long largeFramePixels = 4096LL * 4096;

constexpr int defaultVideoRate = 60;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void note(const std::string& text) { std::fprintf(stderr, "tessaloquin: note: %s\n", text.c_str()); }

struct OutputTarget {
  OutputRequest request;
  OutputKind kind;
  std::unique_ptr<FrameOutput> output;
};

// What a render writes, checked before anything is drawn.
struct RenderPlan {
  FrameSchedule schedule;
  std::vector<OutputTarget> targets;
};

Seconds secondsOption(const std::string& text, const char* option) {
  std::string error;
  const auto seconds = parseSeconds(text, option, error);
  if (!seconds) throw CommandFailure(error, usageStatus);
  return *seconds;
}

void checkLargestFrame(long long last) {
  if (last > largestFrameNumber)
    throw CommandFailure("that reaches frame " + std::to_string(last) + ", beyond the last the tool draws, " +
                             std::to_string(largestFrameNumber),
                         usageStatus);
}

std::string atHostRate(int hostRate) { return " at " + std::to_string(hostRate) + " Hz"; }

// The frames of --start and --duration: for a video (`videoRate` > 0) the
// duration must be a whole number of video frames, for a sequence of host frames.
FrameSchedule framesOfTimes(const RenderOptions& options, int videoRate) {
  const int hostRate = options.hostRate;
  if (options.duration.empty())
    throw CommandFailure("--start needs --duration, the length of the sequence or video", usageStatus);
  const long long first =
      hostFrameAtTime(options.start.empty() ? Seconds{} : secondsOption(options.start, "--start"), hostRate);
  const Seconds duration = secondsOption(options.duration, "--duration");
  if (duration.micros == 0) throw CommandFailure("--duration must be longer than 0 s", usageStatus);
  const int rate = videoRate > 0 ? videoRate : hostRate;
  const auto count = wholeFramesIn(duration, rate);
  if (!count) {
    const std::string unit = videoRate > 0 ? "video frames at " + std::to_string(videoRate) + " fps"
                                           : "host frames at " + std::to_string(hostRate) + " Hz";
    throw CommandFailure("--duration " + options.duration + " is not a whole number of " + unit +
                             " (give a multiple of 1/" + std::to_string(rate) + " s)",
                         usageStatus);
  }
  checkLargestFrame(videoRate > 0 ? first + (*count - 1) * hostRate / videoRate : first + *count - 1);
  const std::string asked =
      options.duration + " s" + (options.start.empty() ? "" : " from " + options.start + " s") + atHostRate(hostRate);
  return FrameSchedule{static_cast<long>(first), static_cast<long>(*count), hostRate, videoRate, asked};
}

// The host frames to keep, by frame numbers (--frames, --range) or by times
// (--at, --start, --duration) at the host rate: --range A:B; --frames N gives
// frames 1 to N for a sequence or video and frame N alone for a still.
// `videoRate` is a video's frame rate, 0 when there is no video.
FrameSchedule framesToKeep(const RenderOptions& options, bool sequence, int videoRate) {
  const int hostRate = options.hostRate;
  if (!options.start.empty() || !options.duration.empty()) {
    if (!sequence)
      throw CommandFailure(
          "a still is one frame: --at SECONDS picks it by time (--start and --duration are for a "
          "sequence or video)",
          usageStatus);
    return framesOfTimes(options, videoRate);
  }
  FrameRange hostFrames{options.frames, options.frames};
  std::string asked;
  if (!options.at.empty()) {
    if (sequence)
      throw CommandFailure("--at picks the frame of a still; a sequence or video takes --start and --duration",
                           usageStatus);
    const long long frame = hostFrameAtTime(secondsOption(options.at, "--at"), hostRate);
    checkLargestFrame(frame);
    hostFrames = {static_cast<long>(frame), static_cast<long>(frame)};
    asked = "on screen at " + options.at + " s" + atHostRate(hostRate);
  } else if (!options.range.empty()) {
    std::string error;
    const auto range = parseFrameRange(options.range, error);
    if (!range) throw CommandFailure(error, usageStatus);
    hostFrames = *range;
  } else if (sequence) {
    hostFrames = {1, options.frames};
  }
  if (videoRate > 0) return videoSchedule(hostFrames, hostRate, videoRate);
  return FrameSchedule{hostFrames.first, hostFrames.count(), hostRate, 0, asked};
}

// The outputs (-o, or tessaloquin.png when neither -o nor --float is given,
// and --float) and the frames they keep; throws a usage failure for an output
// that cannot take them.
RenderPlan planOutputs(const RenderOptions& options) {
  RenderPlan plan;
  const auto request = [&options](const std::string& path, bool isFloat) {
    OutputRequest asked;
    asked.path = path;
    asked.isFloat = isFloat;
    asked.width = options.width;
    asked.height = options.height;
    asked.codec = options.codec;
    asked.quality = options.quality;
    return asked;
  };
  if (!options.outputPath.empty() || options.floatPath.empty())
    plan.targets.push_back({request(options.outputPath.empty() ? "tessaloquin.png" : options.outputPath, false),
                            OutputKind::Png, nullptr});
  if (!options.floatPath.empty()) plan.targets.push_back({request(options.floatPath, true), OutputKind::Pfm, nullptr});

  std::string error;
  bool sequence = false;
  bool video = false;
  bool gif = false;
  for (OutputTarget& target : plan.targets) {
    const auto kind = outputKindOf(target.request.path, error);
    if (!kind) throw CommandFailure(error, usageStatus);
    target.kind = *kind;
    sequence = sequence || (*kind != OutputKind::Png && *kind != OutputKind::Pfm);
    video = video || *kind == OutputKind::Video;
    gif = gif || (*kind == OutputKind::Video && extensionOf(target.request.path) == ".gif");
  }
  if (!video && (!options.codec.empty() || !options.quality.empty()))
    throw CommandFailure("--codec and --quality are for a video (.mp4, .mov, .mkv, .webm)", usageStatus);

  int videoRate = options.framesPerSecond > 0 ? options.framesPerSecond : defaultVideoRate;
  const bool gifDefaultRate = gif && options.framesPerSecond == 0;
  if (gifDefaultRate) videoRate = defaultGifRate(options.hostRate);
  if (gif && !gifDefaultRate) {
    const std::string timing = gifTimingNote(videoRate);
    if (!timing.empty()) note(timing);
  }
  if (!video && options.framesPerSecond > 0)
    note("--fps is a video's frame rate; a still or a sequence keeps host frames as they come");

  plan.schedule = framesToKeep(options, sequence, video ? videoRate : 0);
  for (OutputTarget& target : plan.targets) {
    target.request.framesPerSecond = videoRate;
    target.request.gifDefaultRate = gifDefaultRate;
    const auto kind = checkOutput(target.request, plan.schedule.span(), error);
    if (!kind) throw CommandFailure(error, usageStatus);
    target.kind = *kind;
  }
  return plan;
}

// The --sweep values resolved against the plug-in's parameters; throws a usage failure for a wrong one.
std::vector<ParameterSweep> parseSweeps(const RenderOptions& options, const ParameterNames& names,
                                        const FrameSchedule& kept) {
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
  if (!sweeps.empty() && kept.count < 2)
    throw CommandFailure(
        "--sweep moves a parameter across a sequence; keep more than one frame (--range, "
        "or --frames with a video or a numbered sequence)",
        usageStatus);
  return sweeps;
}

// Sets each swept parameter to its value on host frame `frame`: from its start
// on the first kept frame to its end on the last, frames between included.
bool setSweptValues(const host::PluginInstance& instance, const std::vector<ParameterSweep>& sweeps, long frame,
                    const FrameRange& span, std::string& error) {
  for (const ParameterSweep& sweep : sweeps) {
    if (instance.setParameter(sweep.index, sweep.valueAt(frame - span.first, span.count())) != FF_SUCCESS) {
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
  const std::string inputs = feedRenderInputs(plugin, options.inputPath, options.width * options.supersample,
                                              options.height * options.supersample, *drawing.renderer);
  if (!inputs.empty()) std::printf("%s\n", inputs.c_str());
  stats.addInstantiation(drawing.renderer->instantiationSeconds());
  return drawing;
}

// The values of the first drawn frame: the preset and --set, and each sweep's start.
void applyStartValues(const host::PluginInstance& instance, const std::vector<ParameterAssignment>& settings,
                      const std::vector<ParameterSweep>& sweeps, const FrameRange& span) {
  std::string error;
  if (!applySettings(instance, settings, error) || !setSweptValues(instance, sweeps, span.first, span, error))
    throw CommandFailure(error);
}

void openOutputs(RenderPlan& plan) {
  std::string error;
  for (OutputTarget& target : plan.targets) {
    target.output = openOutput(target.request, target.kind, plan.schedule.first, error);
    if (!target.output) throw CommandFailure(error);
  }
}

// Completes every output and says what it holds.
void finishOutputs(RenderPlan& plan) {
  std::string error;
  for (OutputTarget& target : plan.targets) {
    if (!target.output->finish(error)) throw CommandFailure(error);
    std::string summary = target.output->summary(plan.schedule);
    if (!target.output->madeFolder().empty()) summary += " in the new folder " + target.output->madeFolder();
    std::printf("wrote %s\n", summary.c_str());
  }
}

// Draws frames 1 .. first - 1, which nobody keeps: into the 1x1 viewport, or at
// full size with --no-skip.
bool drawEarlierFrames(host::OffscreenRenderer& renderer, long first, bool fullSize, FrameStats& stats,
                       std::string& error) {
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

// Draws the host frames after the last drawn one and before `frame`, which a
// video at a lower rate than the host's does not keep, each with its sweep
// values: into the 1x1 viewport, or at full size with --no-skip.
bool drawFramesBetween(host::OffscreenRenderer& renderer, long frame, const FrameRange& span,
                       const std::vector<ParameterSweep>& sweeps, bool fullSize, FrameStats& stats,
                       std::string& error) {
  const long count = frame - 1 - renderer.framesDrawn();
  if (count < 1) return true;
  const Clock::time_point start = Clock::now();
  // Each frame's values are set before it is drawn: the first here, the next after each.
  std::string refused;
  const auto setNext = [&](long drawn) {
    if (refused.empty() && drawn + 1 < frame) setSweptValues(renderer.instance(), sweeps, drawn + 1, span, refused);
  };
  setNext(renderer.framesDrawn());
  if (!renderer.drawUpTo(frame - 1, fullSize, error, setNext)) return false;
  if (!refused.empty()) {
    error = refused;
    return false;
  }
  stats.addBetween(count, secondsSince(start), fullSize);
  return true;
}

// "45%" of `done` in `total`.
std::string percent(int done, int total) {
  return std::to_string(total > 0 ? static_cast<long long>(done) * 100 / total : 100) + "%";
}

// Draws kept frame `frame` at full size and reads it back. For a large frame
// the progress line shows the draw's time (one call into the plug-in, which
// says nothing until it returns) and the read-back's rows.
// `lastDrawSeconds` is the previous kept frame's draw time (0 before the
// first), which the line shows as the likely length of this one.
bool drawAndRead(host::OffscreenRenderer& renderer, long frame, const std::string& largeSize, ProgressLine& progress,
                 FrameStats& stats, double& lastDrawSeconds, host::Picture& picture, std::string& error) {
  const bool large = !largeSize.empty();
  const std::string label = "frame " + std::to_string(frame) + ": ";
  const Clock::time_point start = Clock::now();
  FFResult drawn;
  {
    std::optional<ProgressTicker> ticker;
    if (large) {
      const std::string likely = lastDrawSeconds > 0 ? " of about " + formatDuration(lastDrawSeconds) : "";
      ticker.emplace([&progress, label, largeSize, likely](double seconds) {
        progress.showStep(label + "drawing at " + largeSize + " (one call into the plug-in),",
                          formatDuration(seconds) + likely);
      });
    }
    drawn = renderer.drawFrame();
  }
  if (drawn != FF_SUCCESS) {
    error = "the plug-in failed to draw frame " + std::to_string(frame);
    return false;
  }
  lastDrawSeconds = secondsSince(start);
  stats.addFrame(lastDrawSeconds);
  const RowProgress readRows = [&progress, label](int done, int total) {
    progress.showStep(label + "reading back", percent(done, total));
  };
  picture = renderer.readPicture(large ? readRows : RowProgress());
  return true;
}

// Draws the kept frames, the frames between them and each kept one with the
// sweeps' values for it, and hands each picture to every output. The progress
// line is gone when this returns.
// `drawnWidth` x `drawnHeight` is the size drawn, supersampling included.
bool drawKeptFrames(host::OffscreenRenderer& renderer, RenderPlan& plan, const std::vector<ParameterSweep>& sweeps,
                    bool noSkip, int drawnWidth, int drawnHeight, FrameStats& stats, std::string& error) {
  const FrameSchedule& kept = plan.schedule;
  const FrameRange span = kept.span();
  const bool large = static_cast<long long>(drawnWidth) * drawnHeight >= largeFramePixels;
  const std::string largeSize = large ? std::to_string(drawnWidth) + "x" + std::to_string(drawnHeight) : "";
  ProgressLine progress("frame", kept.count);
  host::Picture picture;
  long pictureFrame = 0;
  double lastDrawSeconds = 0.0;
  for (long position = 0; position < kept.count; ++position) {
    const long frame = kept.hostFrameAt(position);
    // A host rate below the video's shows a host frame for several video frames.
    if (frame != pictureFrame) {
      if (!drawFramesBetween(renderer, frame, span, sweeps, noSkip, stats, error) ||
          !setSweptValues(renderer.instance(), sweeps, frame, span, error) ||
          !drawAndRead(renderer, frame, largeSize, progress, stats, lastDrawSeconds, picture, error))
        return false;
      pictureFrame = frame;
    }
    for (OutputTarget& target : plan.targets) {
      const std::string label = "frame " + std::to_string(frame) + ": writing " + target.request.path;
      const RowProgress writeRows = [&progress, label](int done, int total) {
        progress.showStep(label, percent(done, total));
      };
      if (!target.output->write(frame, picture, error, large ? writeRows : RowProgress())) return false;
    }
    progress.update(position + 1, "frame " + std::to_string(frame));
  }
  return true;
}

}  // namespace

CLI::App& addRenderCommand(CLI::App& app, RenderOptions& options) {
  CLI::App* command =
      app.add_subcommand("render", "Draw frames of a plug-in as a host would and write them as PNG, PFM or video");
  addCommonOptions(*command, options.common, settingOptions | statsOption | glOption);
  command->add_option("--width", options.width, "Width in pixels")->check(CLI::Range(1, 16384));
  command->add_option("--height", options.height, "Height in pixels")->check(CLI::Range(1, 16384));
  auto* frames = command
                     ->add_option("--frames", options.frames,
                                  "Frames to draw: a still is frame N, a sequence or video frames 1 to N")
                     ->check(CLI::Range(1L, largestFrameNumber));
  auto* range = command->add_option("--range", options.range, "FIRST:LAST, the frames to keep (a sequence or video)")
                    ->excludes(frames);
  auto* at = command
                 ->add_option("--at", options.at,
                              "SECONDS: a still of the frame a host shows at that time (frame 1 + SECONDS x HZ)")
                 ->excludes(frames)
                 ->excludes(range);
  command->add_option("--start", options.start, "SECONDS: where a sequence or video starts (with --duration)")
      ->excludes(frames)
      ->excludes(range)
      ->excludes(at);
  command->add_option("--duration", options.duration, "SECONDS: how long a sequence or video lasts")
      ->excludes(frames)
      ->excludes(range)
      ->excludes(at);
  command
      ->add_option("--host-rate", options.hostRate,
                   "HZ, the host's frames a second (default 60): a video plays at the speed a host shows, "
                   "and times in seconds become frames at this rate")
      ->check(CLI::Range(1, 1000));
  command->add_option("--sweep", options.sweeps,
                      "NAME=FROM:TO, moved linearly from the first kept frame to the last (over --set)");
  command->add_option("--supersample", options.supersample, "Draw K times larger in each direction and average down")
      ->check(CLI::Range(1, 8));
  command->add_option("-o,--output", options.outputPath,
                      "PNG file, numbered PNG sequence (out/frame-%05d.png) or video (.mp4, .gif, ...); a "
                      "missing last folder is made");
  command->add_option("--input", options.inputPath,
                      "PNG picture an effect or mixer draws from (default: a test card of the frame's size)");
  command->add_option("--float", options.floatPath,
                      "Also keep the unclamped float picture as PFM (a %05d name for a sequence)");
  command
      ->add_option("--fps", options.framesPerSecond,
                   "Frame rate of a video (default 60; a GIF's default is 20 at 60 Hz)")
      ->check(CLI::Range(1, 240));
  command
      ->add_option("--codec", options.codec,
                   "Video codec: h264 (default for .mp4, .mov, .mkv), vp9 (.webm), "
                   "prores (.mov, .mkv), ffv1 (.mkv, lossless)")
      ->check(CLI::IsMember(videoCodecNames()));
  command->add_option("--quality", options.quality, "Video quality: draft, standard (default) or high")
      ->check(CLI::IsMember(videoQualityNames()));
  command->add_flag("--no-skip", options.noSkip,
                    "Draw the frames before the first kept one (and between kept ones) at full size instead of 1x1");
  return *command;
}

int runRender(const RenderOptions& options) {
  RenderPlan plan = planOutputs(options);
  const LoadedPlugin plugin = loadPluginWithSettings(options.common);
  const std::vector<ParameterSweep> sweeps = parseSweeps(options, plugin.names, plan.schedule);

  FrameStats stats;
  Drawing drawing = startDrawing(*plugin.library, options, stats);
  host::OffscreenRenderer& renderer = *drawing.renderer;
  applyStartValues(renderer.instance(), plugin.settings, sweeps, plan.schedule.span());
  openOutputs(plan);

  const int drawnWidth = options.width * options.supersample;
  const int drawnHeight = options.height * options.supersample;
  std::string error;
  if (!drawEarlierFrames(renderer, plan.schedule.first, options.noSkip, stats, error) ||
      !drawKeptFrames(renderer, plan, sweeps, options.noSkip, drawnWidth, drawnHeight, stats, error))
    throw CommandFailure(error);
  finishOutputs(plan);

  if (options.common.stats)
    std::fputs(stats.report(std::to_string(drawnWidth) + "x" + std::to_string(drawnHeight)).c_str(), stdout);
  return 0;
}
