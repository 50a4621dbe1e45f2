#include "RenderRun.h"

#include <chrono>
#include <optional>

#include "cli/CommandSupport.h"
#include "reporting/ProgressLine.h"
#include "timing/LoopFade.h"

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

// Frames of at least this many pixels (as drawn, supersampling included) show
// the steps of each frame on the progress line: one takes seconds.
constexpr long long largeFramePixels = 4096LL * 4096;

// Draws the host frames after the last drawn one and before `frame`, which a
// video at a lower rate than the host's does not keep, each with its sweep
// values: into the 1x1 viewport, or at full size with --no-skip.
void drawFramesBetween(RenderRun& run, long frame) {
  host::OffscreenRenderer& renderer = run.renderer;
  const long count = frame - 1 - renderer.framesDrawn();
  if (count < 1) return;
  const timing::FrameRange span = run.plan.schedule.span();
  const Clock::time_point start = Clock::now();
  // Each frame's values are set before it is drawn: the first here, the next after each.
  const auto setNext = [&](long drawn) {
    if (drawn + 1 < frame) setSweptValues(renderer.instance(), run.sweeps, drawn + 1, span);
  };
  setNext(renderer.framesDrawn());
  orThrow(renderer.drawUpTo(frame - 1, run.earlierDrawSize(), setNext));
  run.stats.addBetween(count, reporting::secondsSince(start), run.earlierDrawSize());
}

// "45%" of `done` in `total`.
std::string percent(int done, int total) {
  return std::to_string(total > 0 ? static_cast<long long>(done) * 100 / total : 100) + "%";
}

// Draws kept frame `frame` at full size and reads it back. For a large frame
// the progress line shows the draw's time (one call into the plug-in, which
// says nothing until it returns), with the last kept frame's as the likely
// length of this one, and the read-back's rows.
host::Picture drawAndRead(RenderRun& run, reporting::ProgressLine& progress, long frame) {
  const bool large = run.largeFrames();
  const std::string label = "frame " + std::to_string(frame) + ": ";
  const Clock::time_point start = Clock::now();
  platform::Result<> drawn;
  {
    std::optional<reporting::ProgressTicker> ticker;
    if (large) {
      const std::string likely =
          run.lastDrawSeconds > 0 ? " of about " + reporting::formatDuration(run.lastDrawSeconds) : "";
      ticker.emplace([&progress, label, size = run.drawnSize(), likely](double seconds) {
        progress.showStep(label + "drawing at " + size + " (one call into the plug-in),",
                          reporting::formatDuration(seconds) + likely);
      });
    }
    drawn = run.renderer.drawUpTo(frame, host::DrawSize::Full);
  }
  orThrow(drawn);
  run.lastDrawSeconds = reporting::secondsSince(start);
  run.stats.addFrame(run.lastDrawSeconds);
  const output::RowProgress readRows = [&progress, label](int done, int total) {
    progress.showStep(label + "reading back", percent(done, total));
  };
  return run.renderer.readPicture(large ? readRows : output::RowProgress());
}

// The lead-in picture of host frame `frame` (the frames before it skipped as
// --no-skip says).
const host::Picture& drawLeadIn(RenderRun& run, long frame) {
  LeadIn& leadIn = *run.leadIn;
  if (frame == leadIn.pictureFrame) return leadIn.picture;
  host::OffscreenRenderer& renderer = *leadIn.renderer;
  const Clock::time_point start = Clock::now();
  orThrow(renderer.drawUpTo(frame - 1, run.earlierDrawSize()));
  orThrow(renderer.drawUpTo(frame, host::DrawSize::Full));
  leadIn.picture = renderer.readPicture();
  leadIn.pictureFrame = frame;
  run.stats.addLeadIn(reporting::secondsSince(start));
  return leadIn.picture;
}

// Hands `picture`, numbered `frame` in a sequence's files, to every output;
// `framesDone` kept frames are then whole. The interruption's line changes as
// each output keeps the frame, at the moment it does.
void writeToOutputs(RenderRun& run, reporting::ProgressLine& progress, long frame, const host::Picture& picture,
                    long framesDone) {
  for (OutputTarget& target : run.plan.targets) {
    const bool last = &target == &run.plan.targets.back();
    const output::OnCommitted kept = [&run, done = last ? framesDone : framesDone - 1] {
      run.report.update(interruptionLine(run.plan, done));
    };
    const std::string label = "frame " + std::to_string(frame) + ": writing " + target.plan.path;
    const output::RowProgress writeRows = [&progress, label](int done, int total) {
      progress.showStep(label, percent(done, total));
    };
    orThrow(target.output->write(frame, picture, run.largeFrames() ? writeRows : output::RowProgress(), kept));
  }
}

// "; to resume, ..." when the frames not yet written can be drawn on their
// own: every output a numbered sequence, no loop (its fade spans the whole
// clip) and no sweep (its values too).
std::string resumeAdvice(const RenderPlan& plan, long framesDone) {
  const timing::FrameSchedule& kept = plan.schedule;
  if (framesDone < 1 || framesDone >= kept.count || plan.loop || plan.swept || !kept.rangeOfFileNumbersRepeatsIt())
    return {};
  for (const OutputTarget& target : plan.targets)
    if (!target.plan.pattern) return {};
  return "; to resume, run the same command with --range " + std::to_string(kept.fileNumberAt(framesDone)) + ":" +
         std::to_string(kept.fileNumberAt(kept.count - 1)) + " in place of --frames, --duration or --range";
}

}  // namespace

std::string RenderRun::drawnSize() const {
  return std::to_string(options.width * options.supersample) + "x" +
         std::to_string(options.height * options.supersample);
}

bool RenderRun::largeFrames() const {
  return static_cast<long long>(options.width * options.supersample) * (options.height * options.supersample) >=
         largeFramePixels;
}

void setSweptValues(const host::PluginInstance& instance, const std::vector<parameters::ParameterSweep>& sweeps,
                    long frame, const timing::FrameRange& span) {
  for (const parameters::ParameterSweep& sweep : sweeps) {
    if (!host::succeeded(instance.setParameter(sweep.index, sweep.valueAt(frame - span.first, span.count()))))
      throw CommandFailure("the plug-in refused a value of the sweep of \"" + sweep.name + "\"");
  }
}

std::string interruptionLine(const RenderPlan& plan, long framesDone) {
  std::string line = "tessaloquin: interrupted";
  if (plan.schedule.count > 1)
    line += " after " + std::to_string(framesDone) + " of " + std::to_string(plan.schedule.count) + " frames";
  for (const OutputTarget& target : plan.targets)
    if (target.output) line += "; " + target.output->keptOnInterrupt();
  return line + resumeAdvice(plan, framesDone);
}

void drawEarlierFrames(RenderRun& run) {
  const long count = run.plan.schedule.first - 1;
  if (count < 1) return;
  const host::DrawSize size = run.earlierDrawSize();
  reporting::ProgressLine progress(size == host::DrawSize::Full ? "earlier frame" : "skipped frame", count);
  const Clock::time_point start = Clock::now();
  orThrow(run.renderer.drawUpTo(
      count, size, [&progress](long frame) { progress.update(frame, "frame " + std::to_string(frame)); }));
  run.stats.addSkipped(count, reporting::secondsSince(start), size);
}

void drawKeptFrames(RenderRun& run) {
  const timing::FrameSchedule& kept = run.plan.schedule;
  const timing::FrameRange span = kept.span();
  reporting::ProgressLine progress("frame", kept.count);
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
    if (mix)
      mixed = timing::mixedPicture(picture, drawLeadIn(run, kept.hostFrameAt(mix->leadInPosition)), mix->weight);
    writeToOutputs(run, progress, kept.fileNumberAt(position), mix ? mixed : picture, position + 1);
    progress.update(position + 1, "frame " + std::to_string(frame));
  }
}

}  // namespace cli
