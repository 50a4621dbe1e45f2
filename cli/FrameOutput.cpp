/*
 * Checks where a render's frames are to go and writes them there, as image files or as a video.
 * checkOutput comes first and settles the kind from the path; openOutput takes that kind and
 * returns the matching writer behind the FrameOutput interface. The caller then writes the frames,
 * calls finish, and asks for the summary, which relies on what the writes recorded.
 */
#include "FrameOutput.h"

#include "ImageFile.h"
#include "VideoEncoder.h"

namespace {

bool isSequence(OutputKind kind) {
  return kind == OutputKind::PngSequence || kind == OutputKind::PfmSequence;
}

bool isFloat(OutputKind kind) { return kind == OutputKind::Pfm || kind == OutputKind::PfmSequence; }

std::string framesText(const FrameRange& kept) {
  if (kept.count() == 1) return "frame " + std::to_string(kept.first);
  return "frames " + std::to_string(kept.first) + " to " + std::to_string(kept.last);
}

// PNG or PFM files: one, or one a frame named by a pattern.
class ImageFiles final : public FrameOutput {
 public:
  ImageFiles(std::string path, OutputKind kind, std::optional<FramePattern> pattern)
      : path(std::move(path)), kind(kind), pattern(std::move(pattern)) {}

  bool write(long frame, const host::Picture& picture, std::string& error) override {
    // Without a pattern the path itself is the file, so a second write would go to the same file.
    // checkOutput therefore allows such a path only for a single frame.
    const std::string file = pattern ? pattern->pathOf(frame) : path;
    const bool written = isFloat(kind)
                             ? writePfm(file, picture, error)
                             : writePng(file, picture, error);
    // A failed write returns before the bookkeeping, so the summary counts only files that were
    // written.
    if (!written) return false;
    if (firstFile.empty()) firstFile = file;
    lastFile = file;
    ++files;
    width = picture.width;
    height = picture.height;
    return true;
  }

  // Nothing is left to complete here, since each write call handles a whole file of its own.
  bool finish(std::string&) override { return true; }

  std::string summary(const FrameRange& kept) const override {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // This goes by the number of files written, not by the kind, so a sequence of one frame reads
    // like a still.
    if (files == 1) return firstFile + " (" + size + ", frame " + std::to_string(kept.first) + ")";
    return firstFile + " .. " + lastFile + " (" + std::to_string(files) + " files, " + size + ", " +
           framesText(kept) + ")";
  }

 private:
  std::string path;
  OutputKind kind;
  std::optional<FramePattern> pattern;
  std::string firstFile;
  std::string lastFile;
  long files = 0;
  int width = 0;
  int height = 0;
};

class Video final : public FrameOutput {
 public:
  Video(std::unique_ptr<VideoEncoder> encoder, VideoSettings settings)
      : encoder(std::move(encoder)), settings(std::move(settings)) {}

  // The frame number is ignored: pictures go to the encoder in the order of the calls, so the
  // caller must write them in playing order.
  bool write(long, const host::Picture& picture, std::string& error) override {
    if (!encoder->write(host::toRgba8TopFirst(picture), error)) return false;
    ++frames;
    return true;
  }

  bool finish(std::string& error) override { return encoder->finish(error); }

  std::string summary(const FrameRange& kept) const override {
    return settings.path + " (" + std::to_string(frames) + " frames, " +
           std::to_string(settings.width) + "x" + std::to_string(settings.height) + ", " +
           std::to_string(settings.framesPerSecond) + " fps, " + framesText(kept) + ")";
  }

 private:
  std::unique_ptr<VideoEncoder> encoder;
  VideoSettings settings;
  long frames = 0;
};

}  // namespace

std::optional<OutputKind> checkOutput(const std::string& path, bool wantFloat,
                                      const FrameRange& range, int width, int height,
                                      std::string& error) {
  const auto kind = outputKindOf(path, error);
  if (!kind) return std::nullopt;
  // A video counts as not float, so asking for float pictures refuses it as well as PNG.
  if (wantFloat != isFloat(*kind)) {
    error = wantFloat ? "--float writes .pfm files, not '" + path + "'"
                      : "'" + path + "': float pictures are written with --float FILE.pfm";
    return std::nullopt;
  }
  std::string firstFile = path;
  if (isSequence(*kind)) {
    const auto pattern = FramePattern::parse(path, error);
    if (!pattern) return std::nullopt;
    // A pattern is no file name by itself, so the path of the first kept frame stands for the
    // sequence in the write check below.
    firstFile = pattern->pathOf(range.first);
  } else if (*kind != OutputKind::Video && range.count() > 1) {
    error = "'" + path + "' is one file but " + std::to_string(range.count()) +
            " frames are kept; name a sequence such as out/frame-%05d" + extensionOf(path) +
            " or a video";
    return std::nullopt;
  }
  // No frame rate is passed to this function, so the settings carry 0 in its place; openOutput
  // supplies the real one.
  if (*kind == OutputKind::Video && !checkVideoSettings({path, width, height, 0}, error))
    return std::nullopt;
  if (!canWriteFileAt(firstFile, error)) return std::nullopt;
  return kind;
}

std::unique_ptr<FrameOutput> openOutput(const std::string& path, OutputKind kind, int width,
                                        int height, int framesPerSecond, std::string& error) {
  if (kind == OutputKind::Video) {
    const VideoSettings settings{path, width, height, framesPerSecond};
    auto encoder = VideoEncoder::start(settings, error);
    if (!encoder) return nullptr;
    return std::make_unique<Video>(std::move(encoder), settings);
  }
  // The pattern stays empty for a single file, which is how ImageFiles knows to write to the path
  // as it stands.
  std::optional<FramePattern> pattern;
  if (isSequence(kind)) {
    // The pattern is parsed again because checkOutput hands back only the kind.
    pattern = FramePattern::parse(path, error);
    if (!pattern) return nullptr;
  }
  return std::make_unique<ImageFiles>(path, kind, std::move(pattern));
}
