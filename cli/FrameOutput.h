// A destination for the frames a render keeps: a PNG or PFM file, a numbered
// sequence of them, or a video.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "FrameRange.h"
#include "OutputPaths.h"
#include "Picture.h"

class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  // Writes frame number `frame`; false and a one-line reason in `error` on failure.
  virtual bool write(long frame, const host::Picture& picture, std::string& error) = 0;
  // Completes the output (a video is only whole after this).
  virtual bool finish(std::string& error) = 0;
  // What was written, for the closing line: "still.png (640x360, frame 5)",
  // "clip.mp4 (120 frames, 640x360, 60 fps, frames 1 to 120)".
  virtual std::string summary(const FrameRange& kept) const = 0;
};

// Checks, before anything is drawn, that `path` can take the frames of `range`:
// a known kind (PFM when `wantFloat`, PNG or video otherwise), a single file only
// for a single frame, a folder that is there and writable, and for video ffmpeg
// and a size the format takes.
// The kind, or nullopt and a one-line reason in `error`.
std::optional<OutputKind> checkOutput(const std::string& path, bool wantFloat,
                                      const FrameRange& range, int width, int height,
                                      std::string& error);

// Opens an output that `checkOutput` accepted; a video starts ffmpeg here.
std::unique_ptr<FrameOutput> openOutput(const std::string& path, OutputKind kind, int width,
                                        int height, int framesPerSecond, std::string& error);
