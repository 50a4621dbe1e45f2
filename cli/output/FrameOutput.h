// A destination for the frames a render keeps: a PNG or PFM file, a numbered
// sequence of them, or a video.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "FrameRange.h"
#include "FrameSchedule.h"
#include "ImageFile.h"
#include "OutputPaths.h"
#include "Picture.h"

// What an output is asked to be.
struct OutputRequest {
  std::string path;
  bool isFloat = false;  // --float: PFM
  int width = 0;
  int height = 0;
  // A video's settings (VideoEncoder.h).
  FrameRate framesPerSecond = wholeRate(60);
  bool gifDefaultRate = false;  // the rate is the GIF default (VideoFormats.h), not asked
  std::string codec;
  std::string quality;
};

class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  // Writes host frame number `frame`; `onRows` (may be empty) hears how far a
  // picture file is written. False and a one-line reason in `error` on failure.
  virtual bool write(long frame, const host::Picture& picture, std::string& error, const RowProgress& onRows) = 0;
  // Completes the output (a video is only whole after this).
  virtual bool finish(std::string& error) = 0;
  // What was written, for the closing line: "still.png (640x360, frame 5)",
  // "clip.mp4 (60 frames, 640x360, 30 fps, 2 s; host frames 1 to 119 at 60 Hz, every 2nd)".
  virtual std::string summary(const FrameSchedule& kept) const = 0;
  // What an interruption now keeps of the output, for the line the tool then
  // prints: "clip.mp4 was left as it was", "12 files of out/f-%03d.png were
  // written (out/f-001.png .. out/f-012.png) and are kept".
  virtual std::string keptOnInterrupt() const = 0;
  // The folder the tool made for the output; kept once the output is finished.
  void setMadeFolder(std::unique_ptr<MadeFolder> folder) { made = std::move(folder); }
  std::string madeFolder() const { return made ? made->path() : std::string(); }

 protected:
  std::unique_ptr<MadeFolder> made;
};

// Checks, before anything is drawn, that the output can take the frames of
// `range`: a known kind (PFM when `isFloat`, PNG or video otherwise), a single
// file only for a single frame, a folder that is there and writable (or one
// level to make), and for video ffmpeg, a codec the container holds and a size
// it takes. The kind, or nullopt and a one-line reason in `error`.
std::optional<OutputKind> checkOutput(const OutputRequest& request, const FrameRange& range, std::string& error);

// Opens an output that `checkOutput` accepted, making its folder when it is
// missing; a video starts ffmpeg here. `firstFrame` is the first frame kept.
std::unique_ptr<FrameOutput> openOutput(const OutputRequest& request, OutputKind kind, long firstFrame,
                                        std::string& error);
