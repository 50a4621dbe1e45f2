#include "output/OutputPlan.h"

#include "VideoEncoder.h"
#include "output/VideoFormats.h"
#include "platform/FileExtension.h"
#include "platform/PipedProcess.h"

namespace output {

namespace {

bool isVideoExtension(const std::string& extension) {
  return extension == ".mp4" || extension == ".mov" || extension == ".mkv" || extension == ".webm" ||
         extension == ".gif";
}

VideoSettings videoSettingsOf(const OutputRequest& request, const OutputForm& form, const ProgramFinder& findProgram) {
  const ProgramFinder& find = findProgram ? findProgram : platform::findProgramOnPath;
  VideoSettings video;
  video.path = request.path;
  video.extension = form.extension;
  video.width = request.width;
  video.height = request.height;
  video.framesPerSecond = request.framesPerSecond;
  video.codec = request.codec.empty() ? defaultCodecFor(form.extension) : request.codec;
  video.quality = request.quality;
  video.ffmpeg = find("ffmpeg");
  video.ffprobe = find("ffprobe");
  return video;
}

}  // namespace

std::optional<OutputForm> outputFormOf(const std::string& path, std::string& error) {
  OutputForm form;
  form.extension = platform::extensionOf(path);
  const bool sequence = FramePattern::looksLikePattern(path);
  if (form.extension == ".png") {
    form.kind = sequence ? OutputKind::PngSequence : OutputKind::Png;
  } else if (form.extension == ".pfm") {
    form.kind = sequence ? OutputKind::PfmSequence : OutputKind::Pfm;
  } else if (isVideoExtension(form.extension)) {
    if (sequence) {
      error = "'" + path + "': a video is one file, it takes no frame-number field";
      return std::nullopt;
    }
    form.kind = OutputKind::Video;
  } else {
    error = "cannot write '" + path +
            "': the tool writes .png (one frame, or a sequence with %05d in the name), .pfm, "
            "and video as .mp4, .mov, .mkv, .webm or .gif";
    return std::nullopt;
  }
  return form;
}

std::optional<OutputPlan> planOutput(const OutputRequest& request, const OutputForm& form,
                                     const timing::FrameRange& kept, std::string& error,
                                     const ProgramFinder& findProgram) {
  const std::string& path = request.path;
  if (request.isFloat != form.isFloat()) {
    error = request.isFloat ? "--float writes .pfm files, not '" + path + "'"
                            : "'" + path + "': float pictures are written with --float FILE.pfm";
    return std::nullopt;
  }
  OutputPlan plan;
  plan.form = form;
  plan.path = path;
  plan.gifDefaultRate = request.gifDefaultRate;
  if (form.isSequence()) {
    plan.pattern = FramePattern::parse(path, error);
    if (!plan.pattern) return std::nullopt;
  } else if (!form.isVideo() && kept.count() > 1) {
    error = "'" + path + "' is one file but " + std::to_string(kept.count()) +
            " frames are kept; name a sequence such as out/frame-%05d" + form.extension + " or a video";
    return std::nullopt;
  }
  plan.firstFile = plan.fileOf(kept.first);
  if (form.isVideo()) {
    plan.video = videoSettingsOf(request, form, findProgram);
    if (!checkVideoSettings(plan.video, error)) return std::nullopt;
  }
  if (!canWriteFileAt(plan.firstFile, error, MissingFolder::MakeOneLevel)) return std::nullopt;
  return plan;
}

}  // namespace output
