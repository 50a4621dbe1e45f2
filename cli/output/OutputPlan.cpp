/*
 * Decides what kind of output a path asks for and gathers what is needed to write it, refusing
 * combinations that do not fit. The form comes first, from the extension and the presence of a
 * frame-number field; the plan is then built from that form, the request and the range of kept
 * frames. The first check that fails ends the planning, and its message is returned unchanged.
 */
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
  // An empty finder means a search of PATH. The conditional yields a temporary here, which the
  // const reference keeps alive until the function returns.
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

platform::Result<OutputForm> outputFormOf(const std::string& path) {
  OutputForm form;
  form.extension = platform::extensionOf(path);
  const bool sequence = FramePattern::looksLikePattern(path);
  if (form.extension == ".png") {
    form.kind = sequence ? OutputKind::PngSequence : OutputKind::Png;
  } else if (form.extension == ".pfm") {
    form.kind = sequence ? OutputKind::PfmSequence : OutputKind::Pfm;
  } else if (isVideoExtension(form.extension)) {
    // A video holds all its frames in one file, so "clip-%05d.mp4" is refused here rather than
    // written under a name with the field left in it.
    if (sequence) return platform::fail("'" + path + "': a video is one file, it takes no frame-number field");
    form.kind = OutputKind::Video;
  } else
    return platform::fail("cannot write '" + path +
                          "': the tool writes .png (one frame, or a sequence with %05d in the name), .pfm, "
                          "and video as .mp4, .mov, .mkv, .webm or .gif");
  return form;
}

platform::Result<OutputPlan> planOutput(const OutputRequest& request, const OutputForm& form,
                                        const timing::FrameRange& kept, const ProgramFinder& findProgram) {
  const std::string& path = request.path;
  // Refuses a mismatch in either direction: a float request for a .png, and a .pfm without a float
  // request. The message follows the side that asked for floats.
  if (request.isFloat != form.isFloat())
    return platform::fail(request.isFloat ? "--float writes .pfm files, not '" + path + "'"
                                          : "'" + path + "': float pictures are written with --float FILE.pfm");
  OutputPlan plan;
  plan.form = form;
  plan.path = path;
  plan.gifDefaultRate = request.gifDefaultRate;
  // A sequence needs a field that parses, as the form only says that one seems to be there. A
  // single picture takes one frame: "a.png" with 10 kept frames is refused, while a video takes
  // any number.
  if (form.isSequence()) {
    auto pattern = FramePattern::parse(path);
    if (!pattern) return std::move(pattern).failure();
    plan.pattern = std::move(*pattern);
  } else if (!form.isVideo() && kept.count() > 1)
    return platform::fail("'" + path + "' is one file but " + std::to_string(kept.count()) +
                          " frames are kept; name a sequence such as out/frame-%05d" + form.extension + " or a video");
  // Asked of the plan itself, so the form, path and pattern must be filled in before this.
  plan.firstFile = plan.fileOf(kept.first);
  if (form.isVideo()) {
    plan.video = videoSettingsOf(request, form, findProgram);
    // Video settings are judged before the path, so when both are wrong the settings are what the
    // user hears about.
    if (platform::Result<> checked = checkVideoSettings(plan.video); !checked) return std::move(checked).failure();
  }
  // A folder missing by one level passes, as MakeOneLevel allows for it to be made.
  if (platform::Result<> writable = canWriteFileAt(plan.firstFile, MissingFolder::MakeOneLevel); !writable)
    return std::move(writable).failure();
  return plan;
}

}  // namespace output
