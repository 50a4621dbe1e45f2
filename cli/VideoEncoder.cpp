/*
 * Turns a series of raw RGBA frames into a video file by running ffmpeg as a child process.
 * `start` checks the settings, picks the encoder arguments by the file's extension and launches
 * the process; `write` then passes one frame per call, and `finish` ends the stream and reports
 * the outcome. The frame size is fixed at the start, because raw video carries no marks between
 * frames.
 */
#include "VideoEncoder.h"

#include "OutputPaths.h"

namespace {

#ifdef _WIN32
constexpr const char* ffmpegInstallHint = "put ffmpeg.exe in a folder of PATH";
#else
constexpr const char* ffmpegInstallHint = "Debian: apt-get install ffmpeg";
#endif

// GIF stores palette pixels; the other formats are encoded as yuv420p, which keeps one colour
// sample for each 2x2 block of pixels.
bool needsEvenSize(const std::string& extension) { return extension != ".gif"; }

// What ffmpeg is told after the input: the encoder and its settings for the container.
std::vector<std::string> encoderArguments(const std::string& extension) {
  // The frames are split in two because one copy is used up making the palette that the other is
  // then drawn with; `-loop 0` repeats for ever.
  if (extension == ".gif")
    return {"-filter_complex", "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse", "-loop", "0"};
  // For VP9, a bit rate of 0 makes `-crf` a constant quality target instead of an upper limit.
  if (extension == ".webm")
    return {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-crf", "30", "-b:v", "0"};
  std::vector<std::string> arguments = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "18"};
  // Puts the index at the front of the file so that playback can begin before all of it has
  // arrived.
  if (extension == ".mp4" || extension == ".mov") {
    arguments.push_back("-movflags");
    arguments.push_back("+faststart");
  }
  return arguments;
}

}  // namespace

std::string findFfmpeg() { return findProgramOnPath("ffmpeg"); }

bool checkVideoSettings(const VideoSettings& settings, std::string& error) {
  if (findFfmpeg().empty()) {
    error = "writing " + settings.path + " needs ffmpeg, which is not on PATH (" + ffmpegInstallHint + ")";
    return false;
  }
  const std::string extension = extensionOf(settings.path);
  // 641x480 is refused for .mp4 but accepted for .gif.
  if (needsEvenSize(extension) && (settings.width % 2 != 0 || settings.height % 2 != 0)) {
    error = extension + " video needs an even width and height, not " +
            std::to_string(settings.width) + "x" + std::to_string(settings.height);
    return false;
  }
  return true;
}

std::unique_ptr<VideoEncoder> VideoEncoder::start(const VideoSettings& settings,
                                                  std::string& error) {
  if (!checkVideoSettings(settings, error)) return nullptr;
  const std::string ffmpeg = findFfmpeg();
  const std::string extension = extensionOf(settings.path);

  // Every argument is its own string and no shell runs, so nothing in the path
  // is interpreted; "file:" keeps a path that starts with '-' or looks like a
  // protocol from being read as one.
  std::vector<std::string> arguments = {
      ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
      "-f", "rawvideo", "-pixel_format", "rgba",
      "-video_size", std::to_string(settings.width) + "x" + std::to_string(settings.height),
      "-framerate", std::to_string(settings.framesPerSecond), "-i", "pipe:0"};
  for (std::string& argument : encoderArguments(extension)) arguments.push_back(std::move(argument));
  arguments.push_back("file:" + settings.path);

  auto process = PipedProcess::start("ffmpeg", arguments, error);
  if (!process) return nullptr;
  // Widened before multiplying, so the product is not computed in int: 1920x1080 gives 8294400
  // bytes.
  const size_t frameBytes = static_cast<size_t>(settings.width) * settings.height * 4;
  return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(process), frameBytes));
}

VideoEncoder::VideoEncoder(std::unique_ptr<PipedProcess> process, size_t frameBytes)
    : process(std::move(process)), frameBytes(frameBytes) {}

VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::write(const std::vector<uint8_t>& rgbaTopFirst, std::string& error) {
  // A frame of another length would shift the start of every later frame in ffmpeg's input.
  if (rgbaTopFirst.size() != frameBytes) {
    error = "a video frame has the wrong size";
    return false;
  }
  if (!process->write(rgbaTopFirst.data(), frameBytes)) {
    error = "ffmpeg stopped taking frames (see its messages above)";
    return false;
  }
  return true;
}

bool VideoEncoder::finish(std::string& error) { return process->finish(error); }
