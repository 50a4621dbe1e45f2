#include "RenderPlan.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "cli/CommandSupport.h"
#include "output/VideoFormats.h"
#include "timing/FrameRange.h"

namespace cli {

namespace {

constexpr int defaultVideoRate = 60;

// The longest --duration taken: an hour. A longer one is far more often a slip
// (milliseconds for seconds) than a wish for days of frames, which --range
// asks for by their count.
constexpr long long longestDurationSeconds = 3600;

void note(const std::string& text) { std::fprintf(stderr, "tessaloquin: note: %s\n", text.c_str()); }

timing::Seconds secondsOption(const std::string& text, const char* option) {
  const auto seconds = timing::parseSeconds(text);
  if (!seconds) throw CommandFailure(std::string(option) + " " + text + ": " + seconds.message(), usageStatus);
  return *seconds;
}

void checkLargestFrame(long long last) {
  if (last > timing::largestFrameNumber)
    throw CommandFailure("that reaches frame " + std::to_string(last) + ", beyond the last the tool draws, " +
                             std::to_string(timing::largestFrameNumber),
                         usageStatus);
}

std::string atHostRate(const timing::FrameRate& hostRate) { return " at " + hostRate.text() + " Hz"; }

timing::FrameRate hostRateOf(const RenderOptions& options) {
  const auto rate = timing::parseHostRate(options.hostRate);
  if (!rate) throw CommandFailure("--host-rate: " + rate.message(), usageStatus);
  return *rate;
}

// The frames of --start and --duration: for a video (`videoRate` asked) the
// duration must be a whole number of video frames at a whole rate, and is the
// nearest whole number at a broadcast rate such as 29.97 (said in a note); for
// a sequence it must be a whole number of host frames.
timing::FrameSchedule framesOfTimes(const RenderOptions& options, const timing::FrameRate& videoRate) {
  const timing::FrameRate hostRate = hostRateOf(options);
  if (options.duration.empty())
    throw CommandFailure("--start needs --duration, the length of the sequence or video", usageStatus);
  const long long first = timing::hostFrameAtTime(
      options.start.empty() ? timing::Seconds{} : secondsOption(options.start, "--start"), hostRate);
  const timing::Seconds duration = secondsOption(options.duration, "--duration");
  if (duration.micros == 0) throw CommandFailure("--duration must be longer than 0 s", usageStatus);
  if (duration.micros > longestDurationSeconds * 1000000)
    throw CommandFailure("--duration " + options.duration + " s is longer than the " +
                             std::to_string(longestDurationSeconds) +
                             " s (one hour) the tool takes; a longer clip is asked for by its frames, --range "
                             "FIRST:LAST",
                         usageStatus);
  const timing::FrameRate rate = videoRate.asked() ? videoRate : hostRate;
  auto count = timing::wholeFramesIn(duration, rate);
  if (!count && rate.denominator != 1) {
    count = timing::nearestFramesIn(duration, rate);
    note("--duration " + options.duration + " s at " + rate.text() + (videoRate.asked() ? " fps" : " Hz") +
         " is no whole number of frames; the clip has " + std::to_string(*count) + " (" +
         timing::formatSeconds(static_cast<double>(*count) / rate.perSecond()) + ")");
  }
  if (!count) {
    const std::string unit = videoRate.asked() ? "video frames at " + videoRate.text() + " fps"
                                               : "host frames at " + hostRate.text() + " Hz";
    throw CommandFailure("--duration " + options.duration + " is not a whole number of " + unit +
                             " (give a multiple of 1/" + rate.text() + " s)",
                         usageStatus);
  }
  const std::string asked =
      options.duration + " s" + (options.start.empty() ? "" : " from " + options.start + " s") + atHostRate(hostRate);
  const timing::FrameSchedule schedule{.first = static_cast<long>(first),
                                       .count = static_cast<long>(*count),
                                       .hostRate = hostRate,
                                       .videoRate = videoRate,
                                       .asked = asked};
  checkLargestFrame(schedule.last());
  return schedule;
}

// The host frames to keep, by frame numbers (--frames, --range) or by times
// (--at, --start, --duration) at the host rate: --range A:B; --frames N gives
// frames 1 to N for a sequence or video and frame N alone for a still.
// `videoRate` is a video's or a sequence's frame rate, not asked when there is
// neither; a sequence at a rate (`sequenceAtRate`) counts --range and --frames
// in its own frames, the numbers of its files.
timing::FrameSchedule framesToKeep(const RenderOptions& options, bool sequence, const timing::FrameRate& videoRate,
                                   bool sequenceAtRate) {
  const timing::FrameRate hostRate = hostRateOf(options);
  if (!options.start.empty() || !options.duration.empty()) {
    if (!sequence)
      throw CommandFailure(
          "a still is one frame: --at SECONDS picks it by time (--start and --duration are for a "
          "sequence or video)",
          usageStatus);
    timing::FrameSchedule schedule = framesOfTimes(options, videoRate);
    schedule.filesByVideoFrame = sequenceAtRate;
    return schedule;
  }
  timing::FrameRange hostFrames{options.frames, options.frames};
  std::string asked;
  if (!options.at.empty()) {
    if (sequence)
      throw CommandFailure("--at picks the frame of a still; a sequence or video takes --start and --duration",
                           usageStatus);
    const long long frame = timing::hostFrameAtTime(secondsOption(options.at, "--at"), hostRate);
    checkLargestFrame(frame);
    hostFrames = {static_cast<long>(frame), static_cast<long>(frame)};
    asked = "on screen at " + options.at + " s" + atHostRate(hostRate);
  } else if (!options.range.empty()) {
    const auto range = timing::parseFrameRange(options.range);
    if (!range) throw CommandFailure(range.message(), usageStatus);
    hostFrames = *range;
  } else if (sequence) {
    hostFrames = {1, options.frames};
  }
  if (sequenceAtRate) return timing::sequenceFramesSchedule(hostFrames, hostRate, videoRate);
  if (videoRate.asked()) return timing::videoSchedule(hostFrames, hostRate, videoRate);
  return timing::FrameSchedule{
      .first = hostFrames.first, .count = hostFrames.count(), .hostRate = hostRate, .asked = asked};
}

// --loop SECONDS: the fade over that time, at the video's rate or the host's
// for a sequence. Its lead-in frames come before the first kept one; a clip
// whose start was not asked starts later when there are not enough of them.
void planLoop(const RenderOptions& options, bool sequence, RenderPlan& plan) {
  if (!sequence) throw CommandFailure("--loop makes a video, GIF or sequence loop; a still is one frame", usageStatus);
  const timing::Seconds fade = secondsOption(options.loop, "--loop");
  if (fade.micros == 0) throw CommandFailure("--loop must be longer than 0 s", usageStatus);
  timing::FrameSchedule& kept = plan.schedule;
  const timing::FrameRate rate = kept.videoRate.asked() ? kept.videoRate : kept.hostRate;
  const auto loop = timing::planLoopFade(kept.count, static_cast<long>(timing::nearestFramesIn(fade, rate)));
  if (!loop) throw CommandFailure(loop.message(), usageStatus);
  plan.loop = *loop;
  const long delay = timing::loopStartDelay(kept, plan.loop->fadeFrames);
  if (delay == 0) return;
  const std::string needed = "--loop " + options.loop + " fades the clip's end into the " +
                             timing::formatSeconds(static_cast<double>(fade.micros) / 1e6) + " before its start";
  if (!options.start.empty() || !options.range.empty())
    throw CommandFailure(needed + ", which begins before the first frame; start the clip at " +
                             timing::formatSeconds(timing::secondsOf(kept.first + delay - 1, kept.hostRate)) +
                             " (host frame " + std::to_string(kept.first + delay) + ") or later",
                         usageStatus);
  kept.first += delay;
  checkLargestFrame(kept.last());
  note(needed + ", so the clip starts at host frame " + std::to_string(kept.first));
}

}  // namespace

RenderPlan planRender(const RenderOptions& options) {
  std::vector<output::OutputRequest> requests;
  const auto request = [&options, &requests](const std::string& path, bool isFloat) {
    output::OutputRequest asked;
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

  std::vector<output::OutputForm> forms;
  bool sequence = false;
  bool video = false;
  bool gif = false;
  bool numbered = false;
  for (const output::OutputRequest& asked : requests) {
    const auto form = output::outputFormOf(asked.path);
    if (!form) throw CommandFailure(form.message(), usageStatus);
    forms.push_back(*form);
    sequence = sequence || form->isSequence() || form->isVideo();
    video = video || form->isVideo();
    gif = gif || form->isGif();
    numbered = numbered || form->isSequence();
  }
  if (options.clean && !numbered)
    throw CommandFailure(
        "--clean is for a numbered sequence (-o out/frame-%05d.png): it removes the older files of "
        "its pattern",
        usageStatus);
  if (!video && (!options.codec.empty() || !options.quality.empty()))
    throw CommandFailure("--codec and --quality are for a video (.mp4, .mov, .mkv, .webm)", usageStatus);

  timing::FrameRate videoRate = timing::wholeRate(defaultVideoRate);
  if (!options.framesPerSecond.empty()) {
    const auto asked = timing::parseFrameRate(options.framesPerSecond);
    if (!asked) throw CommandFailure("--fps: " + asked.message(), usageStatus);
    videoRate = *asked;
    if (const auto meant = timing::nearBroadcastRate(videoRate))
      note("--fps " + options.framesPerSecond + " is taken as " + videoRate.ratio() +
           " frames a second; did you mean " + meant->text() + " (" + meant->ratio() + ")?");
  }
  const bool gifDefaultRate = gif && options.framesPerSecond.empty();
  // A GIF's default rate is chosen for the whole host rate nearest (60 at 59.94 Hz).
  if (gifDefaultRate)
    videoRate =
        timing::wholeRate(output::defaultGifRate(static_cast<int>(std::llround(hostRateOf(options).perSecond()))));
  if (gif && !gifDefaultRate) {
    const std::string timing = output::gifTimingNote(videoRate);
    if (!timing.empty()) note(timing);
  }
  if (!sequence && !options.framesPerSecond.empty())
    note("--fps is the frame rate of a video or a sequence; a still is one host frame");
  // A sequence beside a video keeps the video's host frames; alone, its own rate's.
  const bool sequenceAtRate = numbered && !video && !options.framesPerSecond.empty();

  RenderPlan plan;
  plan.schedule =
      framesToKeep(options, sequence, video || sequenceAtRate ? videoRate : timing::FrameRate{}, sequenceAtRate);
  if (!options.loop.empty()) planLoop(options, sequence, plan);
  for (size_t i = 0; i < requests.size(); ++i) {
    requests[i].framesPerSecond = videoRate;
    requests[i].gifDefaultRate = gifDefaultRate;
    auto planned = output::planOutput(requests[i], forms[i], plan.schedule.fileNumbers());
    if (!planned) throw CommandFailure(planned.message(), usageStatus);
    plan.targets.push_back({std::move(*planned), nullptr});
  }
  return plan;
}

}  // namespace cli
