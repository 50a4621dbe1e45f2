// `tessaloquin render`: draw frames of a plug-in as a host would and keep some:
// one still, a numbered sequence, a video, and float pictures beside them.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#include "RenderInputs.h"
#include "RenderPlan.h"
#include "RenderRun.h"
#include "SizeAndRateOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/NumberOption.h"
#include "host/OffscreenRenderer.h"
#include "output/SequenceLeftovers.h"
#include "output/VideoFormats.h"
#include "parameters/EventFirings.h"
#include "parameters/ParameterAssignments.h"
#include "platform/InterruptCleanup.h"
#include "reporting/FrameStats.h"

namespace cli {

namespace {

// The --sweep values resolved against the plug-in's parameters; throws a usage failure for a wrong one.
std::vector<parameters::ParameterSweep> parseSweeps(const RenderOptions& options,
                                                    const parameters::ParameterNames& names,
                                                    const timing::FrameSchedule& kept) {
  std::vector<parameters::ParameterSweep> sweeps;
  for (const std::string& text : options.sweeps) {
    parameters::ParameterSweep sweep{};
    if (const platform::Result<> parsed = parameters::parseSweep(text, names, sweep); !parsed)
      throw CommandFailure(parsed.message(), usageStatus);
    // Duplicates are found by parameter index, not by the text typed, since two sweeps of one
    // parameter would compete for its value.
    for (const parameters::ParameterSweep& earlier : sweeps) {
      if (earlier.index == sweep.index) throw CommandFailure("\"" + sweep.name + "\" is swept twice", usageStatus);
    }
    sweeps.push_back(sweep);
  }
  // A sweep runs from the first kept frame to the last, so with one frame there is no distance to
  // move over. No sweeps at all pass whatever the count.
  if (!sweeps.empty() && kept.count < 2)
    throw CommandFailure(
        "--sweep moves a parameter across a sequence; keep more than one frame (--range, "
        "or --frames with a video or a numbered sequence)",
        usageStatus);
  return sweeps;
}

// Refuses an event fired after the last frame drawn, which would never fire.
void checkFirings(const std::vector<parameters::ParameterAssignment>& settings, const timing::FrameSchedule& kept) {
  // An event at the last frame itself passes: with 120 as the last, 120 is accepted and 121
  // refused.
  for (const parameters::ParameterAssignment& setting : settings)
    if (setting.fireFrame > kept.last())
      throw CommandFailure("an event is fired at frame " + std::to_string(setting.fireFrame) +
                               ", after the last frame drawn (" + std::to_string(kept.last()) +
                               "): it would never fire",
                           usageStatus);
}

// Fires the events of --set NAME=fire@FRAME at their frames.
void fireEventsOf(host::OffscreenRenderer& renderer, const parameters::EventFirings& firings) {
  if (firings.empty()) return;
  // The hook holds its own copy of the firings, so it does not depend on the caller's object. A
  // refused event leaves it as a CommandFailure that names the frame.
  renderer.setBeforeEachFrame([firings](const host::PluginInstance& instance, long frame) {
    if (!firings.beforeFrame(instance, frame))
      throw CommandFailure("the plug-in refused an event fired at frame " + std::to_string(frame));
  });
}

// A GL context of the chosen backend and the plug-in's instance drawing into
// the target of the picture's size; the context outlives the renderer.
struct Drawing {
  // Must stay declared before the renderer: members are destroyed in reverse order, so the
  // renderer goes while its context still exists.
  std::unique_ptr<host::GlContext> context;
  std::unique_ptr<host::OffscreenRenderer> renderer;
};

// Used for both the main renderer and the loop's second one, so their pictures agree in size and
// format. Asking for a float picture switches the target to 32-bit floats, which keep values
// outside 0 to 1 that 8 bits would clip.
host::OffscreenSettings offscreenOf(const RenderOptions& options) {
  return host::OffscreenSettings{
      .width = options.width,
      .height = options.height,
      .supersample = options.supersample,
      .format = options.floatPath.empty() ? host::PixelFormat::Rgba8 : host::PixelFormat::Rgba32F};
}

Drawing startDrawing(const host::PluginLibrary& plugin, const RenderOptions& options, reporting::FrameStats& stats) {
  Drawing drawing;
  // The context comes first because the renderer draws with GL and needs one to exist.
  drawing.context = orThrow(host::createGlContext(options.common.backend));
  drawing.renderer = orThrow(host::OffscreenRenderer::create(plugin, offscreenOf(options)));
  // Inputs are made at the size really drawn, not the size written: 1280x720 with a supersample of
  // 2 asks for 2560x1440.
  const std::string inputs = feedRenderInputs(plugin, options.inputPath, options.width * options.supersample,
                                              options.height * options.supersample, *drawing.renderer);
  if (!inputs.empty()) std::printf("%s\n", inputs.c_str());
  stats.addInstantiation(drawing.renderer->instantiationSeconds());
  return drawing;
}

// The values of the first drawn frame: the preset and --set, and each sweep's start.
void applyStartValues(const host::PluginInstance& instance,
                      const std::vector<parameters::ParameterAssignment>& settings,
                      const std::vector<parameters::ParameterSweep>& sweeps, const timing::FrameRange& span) {
  // The settings go first and the sweeps over them, so a parameter that has both starts at its
  // sweep's FROM value. Passing the span's first frame as the current one picks that start.
  orThrow(parameters::applySettings(instance, settings));
  setSweptValues(instance, sweeps, span.first, span);
}

void openOutputs(RenderPlan& plan) {
  for (OutputTarget& target : plan.targets) {
    target.output = orThrow(output::openOutput(target.plan));
  }
}

// Says, or with `clean` removes, a finished sequence's older files: those
// after its first file, not the ones before it that a render resumed with
// --range keeps (frames 1 to 112 of a sequence resumed at 113).
void handleOlderFiles(const OutputTarget& target, bool clean, long firstNumber) {
  std::vector<std::string> older = target.output->olderFiles();
  // Only a numbered pattern can tell which files come earlier. Taking a path out of this list
  // keeps the file on disk, because only what remains is named or removed.
  if (target.plan.pattern)
    older.erase(std::remove_if(older.begin(), older.end(),
                               [&target, firstNumber](const std::string& path) {
                                 // With a first number of 50, file 49 is dropped from the list
                                 // while 50 and above stay; a path that gives no number stays too.
                                 const auto number = target.plan.pattern->frameOf(path);
                                 return number && *number < firstNumber;
                               }),
                older.end());
  if (older.empty()) return;
  const std::string text = output::olderFilesText(older, target.plan.path);
  if (!clean) {
    std::fprintf(stderr, "tessaloquin: note: the folder also holds %s; --clean removes them\n", text.c_str());
    return;
  }
  // The text was built beforehand, and the line reporting the removal is printed only once it has
  // succeeded.
  orThrow(output::removeOlderFiles(older));
  std::printf("removed %s\n", text.c_str());
}

// Completes every output and says what it holds.
void finishOutputs(RenderPlan& plan, bool clean) {
  for (OutputTarget& target : plan.targets) {
    // Each output is completed before its older files are handled, so a failure here leaves them
    // in place even with --clean.
    orThrow(target.output->finish());
    std::string summary = target.output->summary(plan.schedule);
    if (plan.loop)
      summary += ", a loop: its last " + std::to_string(plan.loop->fadeFrames) + " frames crossfaded into the " +
                 std::to_string(plan.loop->fadeFrames) + " before its first";
    if (!target.output->madeFolder().empty()) summary += " in the new folder " + target.output->madeFolder();
    std::printf("wrote %s\n", summary.c_str());
    // The file number of the first kept frame, index 0 of the schedule, is the limit below which
    // older files are left alone.
    handleOlderFiles(target, clean, plan.schedule.fileNumberAt(0));
  }
}

}  // namespace

// The options write into the caller's struct when the command line is parsed, so it must outlive
// the parsing; where a default is captured, it is the value the struct holds now.
CLI::App& addRenderCommand(CLI::App& app, RenderOptions& options) {
  CLI::App* command =
      app.add_subcommand("render", "Draw frames of a plug-in as a host would and write them as PNG, PFM or video");
  command->footer(
      "Tessaloquin's picture is opaque (alpha 1) on the background colour (0, 0, 0.05); PNG and FFV1 "
      "store that alpha.");
  addCommonOptions(*command, options.common, settingOptions | statsOption | glOption);
  auto* width = command->add_option("--width", options.width, "Width in pixels")
                    ->check(numberFrom(1, 16384))
                    ->capture_default_str();
  auto* height = command->add_option("--height", options.height, "Height in pixels")
                     ->check(numberFrom(1, 16384))
                     ->capture_default_str();
  addSizeOption(*command, options.width, options.height, width, height, 16384, "1280x720");
  auto* frames = command
                     ->add_option("--frames", options.frames,
                                  "Frames to draw: a still is frame N, a sequence or video frames 1 to N")
                     ->check(numberFrom(1L, timing::largestFrameNumber))
                     ->capture_default_str();
  // CLI11 applies an exclusion in both directions, so each pair is stated once, on the option
  // added later.
  auto* range = command->add_option("--range", options.range, "FIRST:LAST, the frames to keep (a sequence or video)")
                    ->excludes(frames);
  auto* at = command
                 ->add_option("--at", options.at,
                              "SECONDS: a still of the frame a host shows at that time (frame 1 + SECONDS x HZ)")
                 ->check(givenNumber())
                 ->excludes(frames)
                 ->excludes(range);
  // Start and duration exclude the other ways of choosing frames but not each other, as they are
  // meant to be given together.
  command->add_option("--start", options.start, "SECONDS: where a sequence or video starts (with --duration)")
      ->check(givenNumber())
      ->excludes(frames)
      ->excludes(range)
      ->excludes(at);
  command->add_option("--duration", options.duration, "SECONDS: how long a sequence or video lasts")
      ->check(givenNumber())
      ->excludes(frames)
      ->excludes(range)
      ->excludes(at);
  command
      ->add_option("--host-rate", options.hostRate,
                   "HZ, the host's frames a second, 1 to 1000 (default 60), as --fps takes a rate (59.94, "
                   "30000/1001): a video plays at the speed a host shows, and times in seconds become frames at "
                   "this rate")
      ->type_name("HZ")
      ->check(hostRateCheck())
      ->capture_default_str();
  command->add_option("--sweep", options.sweeps,
                      "NAME=FROM:TO, moved linearly from the first kept frame to the last (over --set)");
  // The cost grows with the square: 8 draws 64 times the pixels, and 1280x720 becomes 10240x5760.
  command->add_option("--supersample", options.supersample, "Draw K times larger in each direction and average down")
      ->check(numberFrom(1, 8))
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
                   "Frame rate of a video or numbered sequence, 1 to 240: a whole number, a decimal, a broadcast rate "
                   "(23.976, 29.97, 59.94) or a ratio (30000/1001); default 60, a GIF's 20 at 60 Hz; a sequence "
                   "without it keeps every host frame, and with it counts --frames and --range in its own frames")
      ->type_name("RATE")
      ->check(frameRateCheck());
  // The pairs link other common names to a codec listed here, such as libx264 to h264.
  command
      ->add_option("--codec", options.codec,
                   "Video codec: h264 (default for .mp4, .mov, .mkv), vp9 (.webm), "
                   "prores (.mov, .mkv), ffv1 (.mkv, lossless)")
      ->check(nameCheck(
          output::videoCodecNames(), "codec",
          {{"x264", "h264"}, {"libx264", "h264"}, {"avc", "h264"}, {"libvpx-vp9", "vp9"}, {"prores_ks", "prores"}}));
  command->add_option("--quality", options.quality, "Video quality: draft, standard (default) or high")
      ->check(nameCheck(output::videoQualityNames(), "quality"));
  command
      ->add_option("--loop", options.loop,
                   "SECONDS: make a video, GIF or sequence loop, its end crossfaded over that time into the "
                   "frames before its start, which shows both pictures half-transparent at once (without "
                   "--loop a repeated clip cuts from its last frame to its first); the length stays")
      ->check(givenNumber());
  command->add_flag("--clean", options.clean,
                    "After a whole sequence is written, remove the older files of its pattern in its folder that "
                    "it did not write after its first (without it they are named)");
  command->add_flag("--no-skip", options.noSkip,
                    "Draw the frames before the first kept one (and between kept ones) at full size instead of 1x1");
  return *command;
}

int runRender(const RenderOptions& options) {
  // Planned from the options alone, so a wrong option can be reported before any of the plug-in's
  // code runs.
  RenderPlan plan = planRender(options);
  // From the plug-in's load on, an exit() is the plug-in's: no render ends that way.
  const platform::ExitIsFailure exitIsFailure(
      "tessaloquin: the plug-in ended the process (it called exit) before the render was done");
  const LoadedPlugin plugin = loadPluginWithSettings(options.common);
  // Sweeps and firings can be checked only now, with the plug-in's names known and the schedule
  // planned, but still before a GL context is created or an output opened.
  const std::vector<parameters::ParameterSweep> sweeps = parseSweeps(options, plugin.names, plan.schedule);
  checkFirings(plugin.settings, plan.schedule);
  const parameters::EventFirings firings(plugin.settings);
  // The plan was made before the sweeps were parsed, so this is filled in late.
  plan.swept = !sweeps.empty();

  reporting::FrameStats stats;
  // Declared after the plug-in, so it is destroyed before it: the instance must go while its
  // library is still loaded.
  Drawing drawing = startDrawing(*plugin.library, options, stats);
  host::OffscreenRenderer& renderer = *drawing.renderer;
  fireEventsOf(renderer, firings);
  applyStartValues(renderer.instance(), plugin.settings, sweeps, plan.schedule.span());
  // Opened only after the renderer exists and has its start values, so a failure in that setup
  // comes before any output is opened.
  openOutputs(plan);
  platform::InterruptReport report(interruptionLine(plan, 0));

  LeadIn leadIn;
  // A loop gets a second instance, given the same events and start values as the main one. It is
  // declared after the drawing and so is destroyed while the context still exists; its creation
  // counts in the statistics too.
  if (plan.loop) {
    leadIn.renderer = orThrow(host::OffscreenRenderer::create(*plugin.library, offscreenOf(options)));
    fireEventsOf(*leadIn.renderer, firings);
    stats.addInstantiation(leadIn.renderer->instantiationSeconds());
    applyStartValues(leadIn.renderer->instance(), plugin.settings, sweeps, plan.schedule.span());
  }

  // The lead-in pointer is null without a loop.
  RenderRun run{options, plan, sweeps, renderer, plan.loop ? &leadIn : nullptr, stats, report};
  // The order is fixed: the frames before the kept ones, then the kept ones, and only then are the
  // outputs finished and older files handled.
  drawEarlierFrames(run);
  drawKeptFrames(run);
  finishOutputs(plan, options.clean);

  if (options.common.stats) std::fputs(stats.report(run.drawnSize()).c_str(), stdout);
  return 0;
}

}  // namespace cli
