#include "VideoEncoder.h"

#include <spawn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "OutputPaths.h"

extern char** environ;

namespace {

bool needsEvenSize(const std::string& extension) { return extension != ".gif"; }

// What ffmpeg is told after the input: the encoder and its settings for the container.
std::vector<std::string> encoderArguments(const std::string& extension) {
  if (extension == ".gif")
    return {"-filter_complex", "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse", "-loop", "0"};
  if (extension == ".webm")
    return {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-crf", "30", "-b:v", "0"};
  std::vector<std::string> arguments = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "18"};
  if (extension == ".mp4" || extension == ".mov") {
    arguments.push_back("-movflags");
    arguments.push_back("+faststart");
  }
  return arguments;
}

}  // namespace

std::string findFfmpeg() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::string();
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const std::string candidate = folder + "/ffmpeg";
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::string();
}

bool checkVideoSettings(const VideoSettings& settings, std::string& error) {
  if (findFfmpeg().empty()) {
    error = "writing " + settings.path +
            " needs ffmpeg, which is not on PATH (Debian: apt-get install ffmpeg)";
    return false;
  }
  const std::string extension = extensionOf(settings.path);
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

  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[0]);
  if (spawned != 0) {
    close(pipeEnds[1]);
    error = "cannot start " + ffmpeg + ": " + std::strerror(spawned);
    return nullptr;
  }
  const size_t frameBytes = static_cast<size_t>(settings.width) * settings.height * 4;
  return std::unique_ptr<VideoEncoder>(new VideoEncoder(child, pipeEnds[1], frameBytes));
}

VideoEncoder::VideoEncoder(pid_t child, int pipe, size_t frameBytes)
    : child(child), pipeToChild(pipe), frameBytes(frameBytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previousSigpipe);
}

VideoEncoder::~VideoEncoder() {
  std::string ignored;
  if (child > 0) finish(ignored);
  sigaction(SIGPIPE, &previousSigpipe, nullptr);
}

bool VideoEncoder::write(const std::vector<uint8_t>& rgbaTopFirst, std::string& error) {
  if (rgbaTopFirst.size() != frameBytes) {
    error = "a video frame has the wrong size";
    return false;
  }
  const uint8_t* data = rgbaTopFirst.data();
  size_t left = frameBytes;
  while (left > 0) {
    const ssize_t written = ::write(pipeToChild, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = "ffmpeg stopped taking frames (see its messages above)";
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

bool VideoEncoder::finish(std::string& error) {
  if (pipeToChild >= 0) {
    close(pipeToChild);
    pipeToChild = -1;
  }
  return waitForChild(error);
}

bool VideoEncoder::waitForChild(std::string& error) {
  if (child <= 0) return true;
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  child = -1;
  if (waited < 0) {
    error = std::string("lost track of ffmpeg: ") + std::strerror(errno);
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = WIFEXITED(status) ? "ffmpeg failed with status " + std::to_string(WEXITSTATUS(status)) +
                                  " (see its messages above)"
                            : "ffmpeg was killed by signal " + std::to_string(WTERMSIG(status));
  return false;
}
