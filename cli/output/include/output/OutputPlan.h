// An output resolved once, before anything is drawn: its kind and extension,
// the file each frame goes to, and for a video the codec, quality, rate and
// the programs that write and read it back. The writers (FrameOutput.h,
// VideoEncoder.h) take the plan as it is and decide none of it again. The
// temporary file each write goes through is named when it is made
// (AtomicFile.h), beside the file of the plan.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "output/OutputPaths.h"
#include "platform/Result.h"
#include "timing/FrameRange.h"
#include "timing/FrameRate.h"

namespace output {

enum class OutputKind { Png, PngSequence, Pfm, PfmSequence, Video };

// What an output is asked to be.
struct OutputRequest {
  std::string path;
  bool isFloat = false;  // --float: PFM
  int width = 0;
  int height = 0;
  // A video's settings.
  timing::FrameRate framesPerSecond = timing::wholeRate(60);
  bool gifDefaultRate = false;  // the rate is the GIF default (VideoFormats.h), not asked
  std::string codec;            // empty: the container's default
  std::string quality;          // empty: not asked
};

// What an output's path asks for, read from it once.
struct OutputForm {
  OutputKind kind = OutputKind::Png;
  std::string extension;  // lower-case, with the dot

  bool isSequence() const { return kind == OutputKind::PngSequence || kind == OutputKind::PfmSequence; }
  bool isFloat() const { return kind == OutputKind::Pfm || kind == OutputKind::PfmSequence; }
  bool isVideo() const { return kind == OutputKind::Video; }
  bool isGif() const { return isVideo() && extension == ".gif"; }
};

// The form `path` asks for; a one-line reason for an extension the tool
// cannot write or a video with a frame-number field.
platform::Result<OutputForm> outputFormOf(const std::string& path);

// A video as it is to be written.
struct VideoSettings {
  std::string path;       // .mp4, .mov, .mkv, .webm or .gif
  std::string extension;  // the path's, which picks ffmpeg's container
  int width = 0;
  int height = 0;
  timing::FrameRate framesPerSecond = timing::wholeRate(60);  // exact: the stream says 30000/1001
  std::string codec;    // VideoFormats.h: the one asked, or the container's default
  std::string quality;  // draft, standard or high; empty: not asked (standard)
  std::string ffmpeg;   // the programs found; empty when not there
  std::string ffprobe;
};

struct OutputPlan {
  OutputForm form;
  std::string path;                     // as asked: a file, a sequence's pattern or a clip
  std::optional<FramePattern> pattern;  // a sequence's
  std::string firstFile;                // where the first kept frame goes
  VideoSettings video;                  // a video's; empty otherwise
  bool gifDefaultRate = false;

  // The file host frame `frame` goes to (a video's one file).
  std::string fileOf(long frame) const { return pattern ? pattern->pathOf(frame) : path; }
};

// Finds a program by its name, or gives empty.
using ProgramFinder = std::function<std::string(const std::string& name)>;

// Checks, before anything is drawn, that an output of `form` can take the
// frames of `kept`, and resolves it: PFM when asked `isFloat`, PNG or video
// otherwise; a single file only for a single frame; a folder that is there
// and writable (or one level to make); for video ffmpeg, a codec the
// container holds and a size it takes; a one-line reason otherwise. `findProgram` (empty: findProgramOnPath) finds ffmpeg and ffprobe.
platform::Result<OutputPlan> planOutput(const OutputRequest& request, const OutputForm& form,
                                        const timing::FrameRange& kept, const ProgramFinder& findProgram = {});

}  // namespace output
