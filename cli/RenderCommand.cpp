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
#include "InterruptCleanup.h"
#include "LoopFade.h"
#include "OffscreenRenderer.h"
#include "ParameterAssignments.h"
#include "ProgressLine.h"
#include "RenderInputs.h"
#include "SizeAndRateOptions.h"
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
  OutputPlan plan;
  std::unique_ptr<FrameOutput> output;  // opened when the drawing starts
};

// What a render writes, checked before anything is drawn.
struct RenderPlan {
  FrameSchedule schedule;
  std::vector<OutputTarget> targets;
  std::optional<LoopFade> loop;  // --loop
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

// The frames of --start and --duration: for a video (`videoRate` asked) the
// duration must be a whole number of video frames at a whole rate, and is the
// nearest whole number at a broadcast rate such as 29.97 (said in a note); for
// a sequence it must be a whole number of host frames.
FrameSchedule framesOfTimes(const RenderOptions& options, const FrameRate& videoRate) {
  const int hostRate = options.hostRate;
  if (options.duration.empty())
    throw CommandFailure("--start needs --duration, the length of the sequence or video", usageStatus);
  const long long first =
      hostFrameAtTime(options.start.empty() ? Seconds{} : secondsOption(options.start, "--start"), hostRate);
  const Seconds duration = secondsOption(options.duration, "--duration");
  if (duration.micros == 0) throw CommandFailure("--duration must be longer than 0 s", usageStatus);
  const FrameRate rate = videoRate.asked() ? videoRate : wholeRate(hostRate);
  auto count = wholeFramesIn(duration, rate);
  if (!count && rate.denominator != 1) {
    count = nearestFramesIn(duration, rate);
    note("--duration " + options.duration + " s at " + rate.text() +
         " fps is no whole number of frames; the clip has " + std::to_string(*count) + " (" +
         formatSeconds(static_cast<double>(*count) / rate.perSecond()) + ")");
  }
  if (!count) {
    const std::string unit = videoRate.asked() ? "video frames at " + videoRate.text() + " fps"
                                               : "host frames at " + std::to_string(hostRate) + " Hz";
    throw CommandFailure("--duration " + options.duration + " is not a whole number of " + unit +
                             " (give a multiple of 1/" + rate.text() + " s)",
                         usageStatus);
  }
  const std::string asked =
      options.duration + " s" + (options.start.empty() ? "" : " from " + options.start + " s") + atHostRate(hostRate);
  const FrameSchedule schedule{static_cast<long>(first), static_cast<long>(*count), hostRate, videoRate, asked};
  checkLargestFrame(schedule.last());
  return schedule;
}

// The host frames to keep, by frame numbers (--frames, --range) or by times
// (--at, --start, --duration) at the host rate: --range A:B; --frames N gives
// frames 1 to N for a sequence or video and frame N alone for a still.
// `videoRate` is a video's frame rate, not asked when there is no video.
FrameSchedule framesToKeep(const RenderOptions& options, bool sequence, const FrameRate& videoRate) {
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
  if (videoRate.asked()) return videoSchedule(hostFrames, hostRate, videoRate);
  return FrameSchedule{hostFrames.first, hostFrames.count(), hostRate, FrameRate{}, asked};
}

// --loop SECONDS: the fade over that time, at the video's rate or the host's
// for a sequence. Its lead-in frames come before the first kept one; a clip
// whose start was not asked starts later when there are not enough of them.
void planLoop(const RenderOptions& options, bool sequence, RenderPlan& plan) {
  if (!sequence) throw CommandFailure("--loop makes a video, GIF or sequence loop; a still is one frame", usageStatus);
  const Seconds fade = secondsOption(options.loop, "--loop");
  if (fade.micros == 0) throw CommandFailure("--loop must be longer than 0 s", usageStatus);
  FrameSchedule& kept = plan.schedule;
  const FrameRate rate = kept.videoRate.asked() ? kept.videoRate : wholeRate(kept.hostRate);
  std::string error;
  plan.loop = planLoopFade(kept.count, static_cast<long>(nearestFramesIn(fade, rate)), error);
  if (!plan.loop) throw CommandFailure(error, usageStatus);
  const long delay = loopStartDelay(kept, plan.loop->fadeFrames);
  if (delay == 0) return;
  const std::string needed = "--loop " + options.loop + " fades the clip's end into the " +
                             formatSeconds(static_cast<double>(fade.micros) / 1e6) + " before its start";
  if (!options.start.empty() || !options.range.empty())
    throw CommandFailure(needed + ", which begins before the first frame; start the clip at " +
                             formatSeconds(static_cast<double>(kept.first + delay - 1) / kept.hostRate) +
                             " (host frame " + std::to_string(kept.first + delay) + ") or later",
                         usageStatus);
  kept.first += delay;
  checkLargestFrame(kept.last());
  note(needed + ", so the clip starts at host frame " + std::to_string(kept.first));
}

// The outputs (-o, or tessaloquin.png when neither -o nor --float is given,
// and --float) and the frames they keep; throws a usage failure for an output
// that cannot take them.
RenderPlan planOutputs(const RenderOptions& options) {
  std::vector<OutputRequest> requests;
  const auto request = [&options, &requests](const std::string& path, bool isFloat) {
    OutputRequest asked;
    asked.path = path;
    asked.isFloat = isFloat;
    asked.width = options.width;
    asked.height = options.height;
    asked.codec = options.codec;
    asked.quality = options.quality;
    requests.push_back(asked);
  };
  if (!options.outputPath.empty() || options.floatPath.empty())
    request(options.outputPath.empty() ? "tessaloquin.png" : options.outputPath, false);
  if (!options.floatPath.empty()) request(options.floatPath, true);

  std::string error;
  std::vector<OutputForm> forms;
  bool sequence = false;
  bool video = false;
  bool gif = false;
  for (const OutputRequest& asked : requests) {
    const auto form = outputFormOf(asked.path, error);
    if (!form) throw CommandFailure(error, usageStatus);
    forms.push_back(*form);
    sequence = sequence || form->isSequence() || form->isVideo();
    video = video || form->isVideo();
    gif = gif || form->isGif();
  }
  if (!video && (!options.codec.empty() || !options.quality.empty()))
    throw CommandFailure("--codec and --quality are for a video (.mp4, .mov, .mkv, .webm)", usageStatus);

  FrameRate videoRate = wholeRate(defaultVideoRate);
  if (!options.framesPerSecond.empty()) {
    const auto asked = parseFrameRate(options.framesPerSecond, error);
    if (!asked) throw CommandFailure("--fps: " + error, usageStatus);
    videoRate = *asked;
  }
  const bool gifDefaultRate = gif && options.framesPerSecond.empty();
  if (gifDefaultRate) videoRate = wholeRate(defaultGifRate(options.hostRate));
  if (gif && !gifDefaultRate) {
    const std::string timing = gifTimingNote(videoRate);
    if (!timing.empty()) note(timing);
  }
  if (!video && !options.framesPerSecond.empty())
    note("--fps is a video's frame rate; a still or a sequence keeps host frames as they come");

  RenderPlan plan;
  plan.schedule = framesToKeep(options, sequence, video ? videoRate : FrameRate{});
  if (!options.loop.empty()) planLoop(options, sequence, plan);
  for (size_t i = 0; i < requests.size(); ++i) {
    requests[i].framesPerSecond = videoRate;
    requests[i].gifDefaultRate = gifDefaultRate;
    auto planned = planOutput(requests[i], forms[i], plan.schedule.span(), error);
    if (!planned) throw CommandFailure(error, usageStatus);
    plan.targets.push_back({std::move(*planned), nullptr});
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
void setSweptValues(const host::PluginInstance& instance, const std::vector<ParameterSweep>& sweeps, long frame,
                    const FrameRange& span) {
  for (const ParameterSweep& sweep : sweeps) {
    if (instance.setParameter(sweep.index, sweep.valueAt(frame - span.first, span.count())) != FF_SUCCESS)
      throw CommandFailure("the plug-in refused a value of the sweep of \"" + sweep.name + "\"");
  }
}

// A GL context of the chosen backend and the plug-in's instance drawing into
// the target of the picture's size; the context outlives the renderer.
struct Drawing {
  std::unique_ptr<host::GlContext> context;
  std::unique_ptr<host::OffscreenRenderer> renderer;
};

host::OffscreenSettings offscreenOf(const RenderOptions& options) {
  return host::OffscreenSettings{options.width, options.height, options.supersample,
                                 options.floatPath.empty() ? host::PixelFormat::Rgba8 : host::PixelFormat::Rgba32F};
}

Drawing startDrawing(const host::PluginLibrary& plugin, const RenderOptions& options, FrameStats& stats) {
  std::string error;
  Drawing drawing;
  drawing.context = host::createGlContext(options.common.backend, error);
  if (!drawing.context) throw CommandFailure(error);
  drawing.renderer = host::OffscreenRenderer::create(plugin, offscreenOf(options), error);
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
  if (!applySettings(instance, settings, error)) throw CommandFailure(error);
  setSweptValues(instance, sweeps, span.first, span);
}

// The line an interruption prints: what is kept of each output, and for a
// sequence or video how far the render came.
std::string interruptionLine(const RenderPlan& plan, long framesDone) {
  std::string line = "tessaloquin: interrupted";
  if (plan.schedule.count > 1)
    line += " after " + std::to_string(framesDone) + " of " + std::to_string(plan.schedule.count) + " frames";
  for (const OutputTarget& target : plan.targets)
    if (target.output) line += "; " + target.output->keptOnInterrupt();
  return line;
}

void openOutputs(RenderPlan& plan) {
  std::string error;
  for (OutputTarget& target : plan.targets) {
    target.output = openOutput(target.plan, error);
    if (!target.output) throw CommandFailure(error);
  }
}

// Completes every output and says what it holds.
void finishOutputs(RenderPlan& plan) {
  std::string error;
  for (OutputTarget& target : plan.targets) {
    if (!target.output->finish(error)) throw CommandFailure(error);
    std::string summary = target.output->summary(plan.schedule);
    if (plan.loop)
      summary += ", a loop: its last " + std::to_string(plan.loop->fadeFrames) + " frames crossfaded into the " +
                 std::to_string(plan.loop->fadeFrames) + " before its first";
    if (!target.output->madeFolder().empty()) summary += " in the new folder " + target.output->madeFolder();
    std::printf("wrote %s\n", summary.c_str());
  }
}

// A loop's lead-in frames, the ones before the first kept frame that its end
// fades into: a second instance of the plug-in with the start values, drawn
// forward to each as the fade needs it, so that no frame is held in memory.
struct LeadIn {
  std::unique_ptr<host::OffscreenRenderer> renderer;
  long pictureFrame = 0;
  host::Picture picture;
};

// One render as it draws: what it draws with, what it keeps and how, and what
// it measures. The steps below draw over it and throw a CommandFailure when a
// frame cannot be drawn or written.
struct RenderRun {
  const RenderOptions& options;
  RenderPlan& plan;
  const std::vector<ParameterSweep>& sweeps;
  host::OffscreenRenderer& renderer;
  LeadIn* leadIn;  // null without --loop
  FrameStats& stats;
  InterruptReport& report;
  double lastDrawSeconds = 0.0;  // the last kept frame's draw (0 before the first)

  // The size drawn, supersampling included: "3840x2160".
  std::string drawnSize() const {
    return std::to_string(options.width * options.supersample) + "x" +
           std::to_string(options.height * options.supersample);
  }
  // Whether each frame shows its steps on the progress line: one takes seconds.
  bool largeFrames() const {
    return static_cast<long long>(options.width * options.supersample) * (options.height * options.supersample) >=
           largeFramePixels;
  }
};

// Draws frames 1 .. first - 1, which nobody keeps: into the 1x1 viewport, or at
// full size with --no-skip.
void drawEarlierFrames(RenderRun& run) {
  const long count = run.plan.schedule.first - 1;
  if (count < 1) return;
  const bool fullSize = run.options.noSkip;
  ProgressLine progress(fullSize ? "earlier frame" : "skipped frame", count);
  const Clock::time_point start = Clock::now();
  std::string error;
  if (!run.renderer.drawUpTo(count, fullSize, error,
                             [&progress](long frame) { progress.update(frame, "frame " + std::to_string(frame)); }))
    throw CommandFailure(error);
  run.stats.addSkipped(count, secondsSince(start), fullSize);
}

// Draws the host frames after the last drawn one and before `frame`, which a
// video at a lower rate than the host's does not keep, each with its sweep
// values: into the 1x1 viewport, or at full size with --no-skip.
void drawFramesBetween(RenderRun& run, long frame) {
  host::OffscreenRenderer& renderer = run.renderer;
  const long count = frame - 1 - renderer.framesDrawn();
  if (count < 1) return;
  const FrameRange span = run.plan.schedule.span();
  const Clock::time_point start = Clock::now();
  // Each frame's values are set before it is drawn: the first here, the next after each.
  const auto setNext = [&](long drawn) {
    if (drawn + 1 < frame) setSweptValues(renderer.instance(), run.sweeps, drawn + 1, span);
  };
  setNext(renderer.framesDrawn());
  std::string error;
  if (!renderer.drawUpTo(frame - 1, run.options.noSkip, error, setNext)) throw CommandFailure(error);
  run.stats.addBetween(count, secondsSince(start), run.options.noSkip);
}

// "45%" of `done` in `total`.
std::string percent(int done, int total) {
  return std::to_string(total > 0 ? static_cast<long long>(done) * 100 / total : 100) + "%";
}

// Draws kept frame `frame` at full size and reads it back. For a large frame
// the progress line shows the draw's time (one call into the plug-in, which
// says nothing until it returns), with the last kept frame's as the likely
// length of this one, and the read-back's rows.
host::Picture drawAndRead(RenderRun& run, ProgressLine& progress, long frame) {
  const bool large = run.largeFrames();
  const std::string label = "frame " + std::to_string(frame) + ": ";
  const Clock::time_point start = Clock::now();
  FFResult drawn;
  {
    std::optional<ProgressTicker> ticker;
    if (large) {
      const std::string likely = run.lastDrawSeconds > 0 ? " of about " + formatDuration(run.lastDrawSeconds) : "";
      ticker.emplace([&progress, label, size = run.drawnSize(), likely](double seconds) {
        progress.showStep(label + "drawing at " + size + " (one call into the plug-in),",
                          formatDuration(seconds) + likely);
      });
    }
    drawn = run.renderer.drawFrame();
  }
  if (drawn != FF_SUCCESS) throw CommandFailure("the plug-in failed to draw frame " + std::to_string(frame));
  run.lastDrawSeconds = secondsSince(start);
  run.stats.addFrame(run.lastDrawSeconds);
  const RowProgress readRows = [&progress, label](int done, int total) {
    progress.showStep(label + "reading back", percent(done, total));
  };
  return run.renderer.readPicture(large ? readRows : RowProgress());
}

// The lead-in picture of host frame `frame` (the frames before it skipped as
// --no-skip says).
const host::Picture& drawLeadIn(RenderRun& run, long frame) {
  LeadIn& leadIn = *run.leadIn;
  if (frame == leadIn.pictureFrame) return leadIn.picture;
  host::OffscreenRenderer& renderer = *leadIn.renderer;
  std::string error;
  if (!renderer.drawUpTo(frame - 1, run.options.noSkip, error)) throw CommandFailure(error);
  if (renderer.drawFrame() != FF_SUCCESS)
    throw CommandFailure("the plug-in failed to draw frame " + std::to_string(frame));
  leadIn.picture = renderer.readPicture();
  leadIn.pictureFrame = frame;
  return leadIn.picture;
}

// Hands `picture`, host frame `frame`, to every output.
void writeToOutputs(RenderRun& run, ProgressLine& progress, long frame, const host::Picture& picture) {
  for (OutputTarget& target : run.plan.targets) {
    const std::string label = "frame " + std::to_string(frame) + ": writing " + target.plan.path;
    const RowProgress writeRows = [&progress, label](int done, int total) {
      progress.showStep(label, percent(done, total));
    };
    std::string error;
    if (!target.output->write(frame, picture, error, run.largeFrames() ? writeRows : RowProgress()))
      throw CommandFailure(error);
  }
}

// Draws the kept frames, the frames between them and each kept one with the
// sweeps' values for it, and hands each picture to every output; a loop's
// tail mixed with its lead-in. The progress line is gone when this returns.
void drawKeptFrames(RenderRun& run) {
  const FrameSchedule& kept = run.plan.schedule;
  const FrameRange span = kept.span();
  ProgressLine progress("frame", kept.count);
  host::Picture picture;
  host::Picture mixed;  // a loop's tail frame
  long pictureFrame = 0;
  for (long position = 0; position < kept.count; ++position) {
    const long frame = kept.hostFrameAt(position);
    // A host rate below the video's shows a host frame for several video frames.
    if (frame != pictureFrame) {
      drawFramesBetween(run, frame);
      setSweptValues(run.renderer.instance(), run.sweeps, frame, span);
      picture = drawAndRead(run, progress, frame);
      pictureFrame = frame;
    }
    // A loop's tail: the picture mixed with its lead-in frame's (the drawn one
    // stays as it is, for the next video frame that holds it).
    const auto mix = run.plan.loop ? run.plan.loop->mixAt(position) : std::nullopt;
    if (mix) mixed = mixedPicture(picture, drawLeadIn(run, kept.hostFrameAt(mix->leadInPosition)), mix->weight);
    writeToOutputs(run, progress, frame, mix ? mixed : picture);
    run.report.update(interruptionLine(run.plan, position + 1));
    progress.update(position + 1, "frame " + std::to_string(frame));
  }
}

}  // namespace

CLI::App& addRenderCommand(CLI::App& app, RenderOptions& options) {
  CLI::App* command =
      app.add_subcommand("render", "Draw frames of a plug-in as a host would and write them as PNG, PFM or video");
  command->footer(
      "Tessaloquin's picture is opaque (alpha 1) on the background colour (0, 0, 0.05); PNG and FFV1 "
      "store that alpha.");
  addCommonOptions(*command, options.common, settingOptions | statsOption | glOption);
  auto* width = command->add_option("--width", options.width, "Width in pixels")
                    ->check(CLI::Range(1, 16384))
                    ->capture_default_str();
  auto* height = command->add_option("--height", options.height, "Height in pixels")
                     ->check(CLI::Range(1, 16384))
                     ->capture_default_str();
  addSizeOption(*command, options.width, options.height, width, height, 16384, "1280x720");
  auto* frames = command
                     ->add_option("--frames", options.frames,
                                  "Frames to draw: a still is frame N, a sequence or video frames 1 to N")
                     ->check(CLI::Range(1L, largestFrameNumber))
                     ->capture_default_str();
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
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  command->add_option("--sweep", options.sweeps,
                      "NAME=FROM:TO, moved linearly from the first kept frame to the last (over --set)");
  command->add_option("--supersample", options.supersample, "Draw K times larger in each direction and average down")
      ->check(CLI::Range(1, 8))
      ->capture_default_str();
  command->add_option("-o,--output", options.outputPath,
                      "PNG file, numbered PNG sequence (out/frame-%05d.png) or video (.mp4, .gif, ...); a "
                      "missing last folder is made; default tessaloquin.png");
  command->add_option("--input", options.inputPath,
                      "PNG picture an effect or mixer draws from (default: a test card of the frame's size)");
  command->add_option("--float", options.floatPath,
                      "Also keep the unclamped float picture as PFM (a %05d name for a sequence)");
  command
      ->add_option("--fps", options.framesPerSecond,
                   "Frame rate of a video, 1 to 240: a whole number, a decimal, a broadcast rate (23.976, 29.97, "
                   "59.94) or a ratio (30000/1001); default 60, a GIF's 20 at 60 Hz")
      ->type_name("RATE")
      ->check(frameRateCheck());
  command
      ->add_option("--codec", options.codec,
                   "Video codec: h264 (default for .mp4, .mov, .mkv), vp9 (.webm), "
                   "prores (.mov, .mkv), ffv1 (.mkv, lossless)")
      ->check(CLI::IsMember(videoCodecNames()));
  command->add_option("--quality", options.quality, "Video quality: draft, standard (default) or high")
      ->check(CLI::IsMember(videoQualityNames()));
  command->add_option("--loop", options.loop,
                      "SECONDS: make a video, GIF or sequence loop, its end crossfaded over that time into the "
                      "frames before its start (docs/RENDERING.md); the length stays");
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
  InterruptReport report(interruptionLine(plan, 0));

  LeadIn leadIn;
  if (plan.loop) {
    std::string error;
    leadIn.renderer = host::OffscreenRenderer::create(*plugin.library, offscreenOf(options), error);
    if (!leadIn.renderer) throw CommandFailure(error);
    applyStartValues(leadIn.renderer->instance(), plugin.settings, sweeps, plan.schedule.span());
  }

  RenderRun run{options, plan, sweeps, renderer, plan.loop ? &leadIn : nullptr, stats, report};
  drawEarlierFrames(run);
  drawKeptFrames(run);
  finishOutputs(plan);

  if (options.common.stats) std::fputs(stats.report(run.drawnSize()).c_str(), stdout);
  return 0;
}
