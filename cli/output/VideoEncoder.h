// Recording frames to a video file through the system's ffmpeg: raw RGBA frames
// go down a pipe into its standard input at a fixed frame rate. The clip is
// written under a temporary name (AtomicFile) and takes its own name only when
// ffmpeg has finished without an error and the file reads back with every
// frame at the right size, so a failed or interrupted recording never replaces
// a good clip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/OutputPlan.h"
#include "platform/AtomicFile.h"
#include "platform/PipedProcess.h"
#include "platform/Result.h"

namespace output {

// Whether a video can be made as `settings` asks: ffmpeg was found, the
// container holds the codec and the size suits it (H.264 and VP9 want an even
// width and height); a one-line reason otherwise.
platform::Result<> checkVideoSettings(const VideoSettings& settings);

class VideoEncoder {
 public:
  // Starts ffmpeg for `settings` as checkVideoSettings accepted them; a
  // one-line reason when the file or ffmpeg cannot be started.
  static platform::Result<std::unique_ptr<VideoEncoder>> start(const VideoSettings& settings);
  // Stops ffmpeg and removes the unfinished clip when `finish` was not called.
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // One frame, 4 bytes a pixel, rows top first; a reason when ffmpeg has gone.
  platform::Result<> write(const std::vector<uint8_t>& rgbaTopFirst);
  // Ends the stream, waits for ffmpeg, reads the clip back and gives it its
  // name. A one-line reason (ffmpeg's own message where it gave one)
  // when ffmpeg failed or printed an error, or the clip does not hold every
  // frame at the right size; the clip is then removed.
  platform::Result<> finish();

 private:
  VideoEncoder(const VideoSettings& settings, std::unique_ptr<platform::AtomicFile> file,
               std::unique_ptr<platform::PipedProcess> process);
  // ffmpeg's messages with the temporary name shown as the clip's own.
  std::string asTheClip(const std::string& messages) const;
  platform::Result<> readBack() const;

  VideoSettings settings;
  std::unique_ptr<platform::AtomicFile> file;  // goes after ffmpeg has stopped writing it
  std::unique_ptr<platform::PipedProcess> process;
  size_t frameBytes;
  long framesWritten = 0;
  bool finished = false;
};

}  // namespace output
