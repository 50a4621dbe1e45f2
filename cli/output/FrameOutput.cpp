#include "FrameOutput.h"

#include <filesystem>
#include <system_error>

#include "VideoEncoder.h"

namespace {

// What an interrupted write of `path` leaves: the file as it was, or none.
std::string untouched(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error) ? path + " was left as it was" : path + " was not written";
}

bool isSequence(OutputKind kind) { return kind == OutputKind::PngSequence || kind == OutputKind::PfmSequence; }

bool isFloat(OutputKind kind) { return kind == OutputKind::Pfm || kind == OutputKind::PfmSequence; }

std::string framesText(const FrameRange& kept) {
  if (kept.count() == 1) return "frame " + std::to_string(kept.first);
  return "frames " + std::to_string(kept.first) + " to " + std::to_string(kept.last);
}

// How the host frames became the video's: "every 2nd", "every one".
std::string samplingText(const FrameSchedule& kept) {
  // Host frames a video frame: HZ x D / N, compared as HZ x D against N.
  const long long rate = static_cast<long long>(kept.hostRate) * kept.videoRate.denominator;
  const long long fps = kept.videoRate.numerator;
  if (rate == fps) return "every one";
  if (rate % fps == 0) {
    const long long step = rate / fps;
    const char* suffix = step % 10 == 2 && step % 100 != 12 ? "nd" : step % 10 == 3 && step % 100 != 13 ? "rd" : "th";
    return "every " + std::to_string(step) + suffix;
  }
  if (fps % rate == 0) return "each held for " + std::to_string(fps / rate) + " video frames";
  if (fps > rate)
    return "each held for " + std::to_string(fps / rate) + " or " + std::to_string(fps / rate + 1) + " video frames";
  return "each video frame the one on screen at its time: steps of " + std::to_string(rate / fps) + " and " +
         std::to_string(rate / fps + 1);
}

// PNG or PFM files: one, or one a frame named by a pattern.
class ImageFiles final : public FrameOutput {
 public:
  ImageFiles(std::string path, OutputKind kind, std::optional<FramePattern> pattern)
      : path(std::move(path)), kind(kind), pattern(std::move(pattern)), untouchedBefore(untouched(this->path)) {}

  bool write(long frame, const host::Picture& picture, std::string& error, const RowProgress& onRows) override {
    const std::string file = pattern ? pattern->pathOf(frame) : path;
    const bool written = isFloat(kind) ? writePfm(file, picture, error, onRows)
                                       : writePng(file, picture, error, onRows);
    if (!written) return false;
    if (firstFile.empty()) firstFile = file;
    lastFile = file;
    ++files;
    width = picture.width;
    height = picture.height;
    return true;
  }

  bool finish(std::string&) override {
    if (made) made->keep();
    return true;
  }

  std::string keptOnInterrupt() const override {
    if (!pattern) return files > 0 ? path + " was written" : untouchedBefore;
    if (files == 0) return "no file of " + path + " was written";
    return std::to_string(files) + (files == 1 ? " file" : " files") + " of " + path + " were written (" + firstFile +
           (files > 1 ? " .. " + lastFile : "") + ") and are kept";
  }

  std::string summary(const FrameSchedule& kept) const override {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string asked = kept.asked.empty() ? "" : ", " + kept.asked;
    if (files == 1) return firstFile + " (" + size + ", frame " + std::to_string(kept.first) + asked + ")";
    return firstFile + " .. " + lastFile + " (" + std::to_string(files) + " files, " + size + ", " +
           framesText(kept.span()) + asked + ")";
  }

 private:
  std::string path;
  OutputKind kind;
  std::optional<FramePattern> pattern;
  std::string untouchedBefore;  // a single file's, said before it is written
  std::string firstFile;
  std::string lastFile;
  long files = 0;
  int width = 0;
  int height = 0;
};

class Video final : public FrameOutput {
 public:
  Video(std::unique_ptr<VideoEncoder> encoder, VideoSettings settings, bool gifDefaultRate, std::string untouched)
      : encoder(std::move(encoder)),
        settings(std::move(settings)),
        gifDefaultRate(gifDefaultRate),
        untouchedBefore(std::move(untouched)) {}

  bool write(long, const host::Picture& picture, std::string& error, const RowProgress&) override {
    if (!encoder->write(host::toRgba8TopFirst(picture), error)) return false;
    ++frames;
    return true;
  }

  bool finish(std::string& error) override {
    if (!encoder->finish(error)) return false;
    if (made) made->keep();
    return true;
  }

  std::string keptOnInterrupt() const override { return untouchedBefore; }

  std::string summary(const FrameSchedule& kept) const override {
    return settings.path + " (" + std::to_string(frames) + " frames, " + std::to_string(settings.width) + "x" +
           std::to_string(settings.height) + ", " + codecOf(settings) + ", " + settings.framesPerSecond.text() +
           " fps" + (settings.framesPerSecond.denominator == 1 ? "" : " (" + settings.framesPerSecond.ratio() + ")") +
           (gifDefaultRate ? " (the GIF default)" : "") + ", " + formatSeconds(kept.seconds()) + "; host " +
           framesText(kept.span()) + " at " + std::to_string(kept.hostRate) + " Hz, " + samplingText(kept) + ")";
  }

 private:
  std::unique_ptr<VideoEncoder> encoder;
  VideoSettings settings;
  bool gifDefaultRate;
  std::string untouchedBefore;
  long frames = 0;
};

VideoSettings videoSettingsOf(const OutputRequest& request) {
  return {request.path, request.width, request.height, request.framesPerSecond, request.codec, request.quality};
}

}  // namespace

std::optional<OutputKind> checkOutput(const OutputRequest& request, const FrameRange& range, std::string& error) {
  const std::string& path = request.path;
  const auto kind = outputKindOf(path, error);
  if (!kind) return std::nullopt;
  if (request.isFloat != isFloat(*kind)) {
    error = request.isFloat ? "--float writes .pfm files, not '" + path + "'"
                            : "'" + path + "': float pictures are written with --float FILE.pfm";
    return std::nullopt;
  }
  std::string firstFile = path;
  if (isSequence(*kind)) {
    const auto pattern = FramePattern::parse(path, error);
    if (!pattern) return std::nullopt;
    firstFile = pattern->pathOf(range.first);
  } else if (*kind != OutputKind::Video && range.count() > 1) {
    error = "'" + path + "' is one file but " + std::to_string(range.count()) +
            " frames are kept; name a sequence such as out/frame-%05d" + extensionOf(path) + " or a video";
    return std::nullopt;
  }
  if (*kind == OutputKind::Video && !checkVideoSettings(videoSettingsOf(request), error)) return std::nullopt;
  if (!canWriteFileAt(firstFile, error, MissingFolder::MakeOneLevel)) return std::nullopt;
  return kind;
}

std::unique_ptr<FrameOutput> openOutput(const OutputRequest& request, OutputKind kind, long firstFrame,
                                        std::string& error) {
  std::optional<FramePattern> pattern;
  std::string firstFile = request.path;
  if (isSequence(kind)) {
    pattern = FramePattern::parse(request.path, error);
    if (!pattern) return nullptr;
    firstFile = pattern->pathOf(firstFrame);
  }
  std::unique_ptr<MadeFolder> made;
  if (!makeFolderFor(firstFile, made, error)) return nullptr;
  std::unique_ptr<FrameOutput> output;
  if (kind == OutputKind::Video) {
    const VideoSettings settings = videoSettingsOf(request);
    const std::string before = untouched(settings.path);
    auto encoder = VideoEncoder::start(settings, error);
    if (!encoder) return nullptr;
    output = std::make_unique<Video>(std::move(encoder), settings, request.gifDefaultRate, before);
  } else {
    output = std::make_unique<ImageFiles>(request.path, kind, std::move(pattern));
  }
  output->setMadeFolder(std::move(made));
  return output;
}
