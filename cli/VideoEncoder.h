// Recording frames to a video file through the system's ffmpeg: raw RGBA frames
// go down a pipe into its standard input at a fixed frame rate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PipedProcess.h"

struct VideoSettings {
  std::string path;  // .mp4, .mov, .mkv (H.264), .webm (VP9) or .gif
  int width = 0;
  int height = 0;
  int framesPerSecond = 60;
};

// The ffmpeg executable found on PATH, or empty.
std::string findFfmpeg();

// Whether a video can be made as `settings` asks: ffmpeg is there and the size
// suits the format (H.264 and VP9 want an even width and height). False and a
// one-line reason in `error` otherwise.
bool checkVideoSettings(const VideoSettings& settings, std::string& error);

class VideoEncoder {
 public:
  // Starts ffmpeg; null and a one-line reason in `error` when ffmpeg is not
  // installed, the size does not suit the format, or ffmpeg cannot be started.
  static std::unique_ptr<VideoEncoder> start(const VideoSettings& settings, std::string& error);
  // Closes the pipe and waits for ffmpeg when `finish` was not called.
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // One frame, 4 bytes a pixel, rows top first; false and a reason when ffmpeg has gone.
  bool write(const std::vector<uint8_t>& rgbaTopFirst, std::string& error);
  // Ends the stream and waits for ffmpeg to write the file; false and a reason when it failed.
  bool finish(std::string& error);

 private:
  VideoEncoder(std::unique_ptr<PipedProcess> process, size_t frameBytes);

  std::unique_ptr<PipedProcess> process;
  size_t frameBytes;
};
