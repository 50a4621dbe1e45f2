/*
 * Takes the frames a render keeps, as picture files or as one video passed to an encoder, and
 * words the messages about them. openOutput makes the folder and picks the kind; after that come
 * the writes, then finish, then the summary. The counts move only when a frame has been taken, so
 * the messages rest on what was really written. Only finish marks a folder made for the output as
 * one to keep.
 */
#include "output/FrameOutput.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "output/SequenceLeftovers.h"
#include "platform/PathText.h"

#include "VideoEncoder.h"

namespace output {

namespace {

// What an interrupted write of `path` leaves: the file as it was, or none.
std::string untouched(const std::string& path) {
  // With an error code exists does not throw; a path that cannot be examined counts as not there.
  std::error_code error;
  return std::filesystem::exists(platform::pathOf(path), error) ? path + " was left as it was"
                                                                : path + " was not written";
}

std::string framesText(const timing::FrameRange& kept) {
  if (kept.count() == 1) return "frame " + std::to_string(kept.first);
  return "frames " + std::to_string(kept.first) + " to " + std::to_string(kept.last);
}

// How the host frames became the video's: "every 2nd", "every one".
std::string samplingText(const timing::FrameSchedule& kept) {
  // Host frames a video frame: HZ x D / N at HZ = H / G, compared as H x D against G x N.
  const long long rate = kept.hostRate.numerator * kept.videoRate.denominator;
  // rate / fps is the number of host frames to a video frame, kept as two whole numbers so that
  // the comparisons are exact. 60 Hz at 30000/1001 fps gives 60060 and 30000, a little over 2,
  // which ends in the last case as steps of 2 and 3.
  const long long fps = kept.hostRate.denominator * kept.videoRate.numerator;
  if (rate == fps) return "every one";
  if (rate % fps == 0) {
    const long long step = rate / fps;
    // 12 and 13 are excepted because they take "th" although they end in 2 and 3: 22nd, but 12th.
    const char* suffix = step % 10 == 2 && step % 100 != 12 ? "nd" : step % 10 == 3 && step % 100 != 13 ? "rd" : "th";
    return "every " + std::to_string(step) + suffix;
  }
  if (fps % rate == 0) return "each held for " + std::to_string(fps / rate) + " video frames";
  // 24 Hz shown at 60 fps is 2.5 video frames to a host frame, so each is held for 2 or 3.
  if (fps > rate)
    return "each held for " + std::to_string(fps / rate) + " or " + std::to_string(fps / rate + 1) + " video frames";
  return "each video frame the one on screen at its time: steps of " + std::to_string(rate / fps) + " and " +
         std::to_string(rate / fps + 1);
}

// "29.97 fps (30000/1001)", "30 fps".
std::string rateText(const timing::FrameRate& rate) {
  return rate.text() + " fps" + (rate.denominator == 1 ? "" : " (" + rate.ratio() + ")");
}

// PNG or PFM files: one, or one a frame named by a pattern.
class ImageFiles final : public FrameOutput {
 public:
  // The path is looked at before any write, because afterwards an older file and a new one could
  // not be told apart.
  explicit ImageFiles(const OutputPlan& plan) : plan(plan), untouchedBefore(untouched(plan.path)) {}

  platform::Result<> write(long frame, const host::Picture& picture, const RowProgress& onRows,
                           const OnCommitted& onKept) override {
    const std::string file = plan.fileOf(frame);
    // Counted as the file takes its name: an interruption says exactly the files there are.
    const OnCommitted counted = [&] {
      if (firstFile.empty()) firstFile = file;
      lastFile = file;
      ++files;
      // Only a sequence needs the numbers, to tell its own files from older ones.
      if (plan.pattern) writtenFrames.push_back(frame);
      width = picture.width;
      height = picture.height;
      // Called last, so that whoever listens already finds this file in the counts.
      if (onKept) onKept();
    };
    // The counting is handed to the writer instead of following its return, so it happens at the
    // commit itself and not at all for a file that never got there.
    return plan.form.isFloat() ? writePfm(file, picture, onRows, counted) : writePng(file, picture, onRows, counted);
  }

  platform::Result<> finish() override {
    // Each picture file is complete by itself, so only the folder is left to settle; made is null
    // when there is none to keep.
    if (made) made->keep();
    return {};
  }

  std::string keptOnInterrupt() const override {
    // Without a pattern there is a single file: it has either been written, or the path is still
    // as it was found.
    if (!plan.pattern) return files > 0 ? plan.path + " was written" : untouchedBefore;
    if (files == 0) return "no file of " + plan.path + " was written";
    const bool one = files == 1;
    return std::to_string(files) + (one ? " file of " : " files of ") + plan.path + (one ? " was" : " were") +
           " written (" + firstFile + (one ? "" : " .. " + lastFile) + (one ? ") and is kept" : ") and are kept");
  }

  std::vector<std::string> olderFiles() const override {
    if (!plan.pattern) return {};
    // A sorted copy, so the lookup gets ascending numbers whatever order the frames came in, and
    // this const method leaves its record alone.
    std::vector<long> written = writtenFrames;
    std::sort(written.begin(), written.end());
    return olderFilesOf(*plan.pattern, written);
  }

  std::string summary(const timing::FrameSchedule& kept) const override {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string asked = kept.asked.empty() ? "" : ", " + kept.asked;
    // Goes by the files written, not by the pattern, so a sequence of one frame is also worded as
    // a single file. The size is that of the last picture written, so ask only after a write.
    if (files == 1) return firstFile + " (" + size + ", frame " + std::to_string(kept.first) + asked + ")";
    if (kept.filesByVideoFrame)
      return firstFile + " .. " + lastFile + " (" + std::to_string(files) + " files, " + size + ", " +
             rateText(kept.videoRate) + ", " + timing::formatSeconds(kept.seconds()) + "; host " +
             framesText(kept.span()) + " at " + kept.hostRate.text() + " Hz, " + samplingText(kept) + ")";
    return firstFile + " .. " + lastFile + " (" + std::to_string(files) + " files, " + size + ", " +
           framesText(kept.span()) + asked + ")";
  }

 private:
  OutputPlan plan;
  std::string untouchedBefore;  // a single file's, said before it is written
  std::string firstFile;
  std::string lastFile;
  long files = 0;
  std::vector<long> writtenFrames;  // a sequence's
  int width = 0;
  int height = 0;
};

class Video final : public FrameOutput {
 public:
  // The text about the path is passed in ready-made, because the encoder has already been started
  // by the time this object exists.
  Video(std::unique_ptr<VideoEncoder> encoder, const OutputPlan& plan, std::string untouched)
      : encoder(std::move(encoder)),
        settings(plan.video),
        gifDefaultRate(plan.gifDefaultRate),
        untouchedBefore(std::move(untouched)) {}

  // The frame number is ignored: pictures reach the encoder in the order of the calls, so the
  // caller must write them in playing order.
  platform::Result<> write(long, const host::Picture& picture, const RowProgress&,
                           const OnCommitted& onKept) override {
    if (platform::Result<> written = encoder->write(host::toRgba8TopFirst(picture)); !written) return written;
    ++frames;
    if (onKept) onKept();
    return {};
  }

  platform::Result<> finish() override {
    // A failed finish returns before the folder is marked as kept.
    if (platform::Result<> finished = encoder->finish(); !finished) return finished;
    if (made) made->keep();
    return {};
  }

  // The answer stays the same however many frames went in, because a video is whole only after
  // finish.
  std::string keptOnInterrupt() const override { return untouchedBefore; }

  std::string summary(const timing::FrameSchedule& kept) const override {
    return settings.path + " (" + std::to_string(frames) + " frames, " + std::to_string(settings.width) + "x" +
           std::to_string(settings.height) + ", " + settings.codec + ", " + rateText(settings.framesPerSecond) +
           (gifDefaultRate ? " (the GIF default)" : "") + ", " + timing::formatSeconds(kept.seconds()) + "; host " +
           framesText(kept.span()) + " at " + kept.hostRate.text() + " Hz, " + samplingText(kept) + ")";
  }

 private:
  std::unique_ptr<VideoEncoder> encoder;
  VideoSettings settings;
  bool gifDefaultRate;
  std::string untouchedBefore;
  long frames = 0;
};

}  // namespace

// The folder comes first, as both kinds write into it. It belongs to this function until
// setMadeFolder, so a video encoder that does not start lets go of it without keep.
platform::Result<std::unique_ptr<FrameOutput>> openOutput(const OutputPlan& plan) {
  std::unique_ptr<MadeFolder> made;
  if (platform::Result<> folder = makeFolderFor(plan.firstFile, made); !folder) return std::move(folder).failure();
  std::unique_ptr<FrameOutput> output;
  if (plan.form.isVideo()) {
    // Must come before the encoder starts, so that it describes the path before the encoder could
    // touch it.
    const std::string before = untouched(plan.path);
    auto encoder = VideoEncoder::start(plan.video);
    if (!encoder) return std::move(encoder).failure();
    output = std::make_unique<Video>(std::move(*encoder), plan, before);
  } else {
    output = std::make_unique<ImageFiles>(plan);
  }
  output->setMadeFolder(std::move(made));
  return output;
}

}  // namespace output
