/*
 * Pipes raw frames into an ffmpeg process that writes a temporary file, and gives that file the
 * clip's name only after checking it. checkVideoSettings comes first, then start, one write for
 * each frame, and finish once. The `finished` flag is shared by write, finish and the destructor:
 * it records that the process has been waited for, so it is neither ended twice nor stopped
 * afterwards. The frame count kept by write is what readBack later compares with ffprobe's packet
 * count.
 */
#include "VideoEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "output/VideoFormats.h"

namespace output {

namespace {

// How to get ffmpeg when it is not on PATH, for this platform (cli/output/CMakeLists.txt).
constexpr char ffmpegInstallHint[] = TESSALOQUIN_FFMPEG_INSTALL_HINT;

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a `to` that contains `from` is not replaced
  // again without end. `from` must not be empty, since an empty text matches at every position.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// "key=value" lines as ffprobe's default writer prints them.
std::map<std::string, std::string> keyValues(const std::string& text) {
  std::map<std::string, std::string> values;
  std::stringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    // Only the first '=' splits, so a value may hold more of them. Lines without one are skipped,
    // and a repeated key keeps its last value.
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

}  // namespace

platform::Result<> checkVideoSettings(const VideoSettings& settings) {
  if (settings.ffmpeg.empty())
    return platform::fail("writing " + settings.path + " needs ffmpeg, which is not on PATH (" + ffmpegInstallHint +
                          ")");
  return checkVideoFormat(settings.extension, settings.codec, settings.quality, settings.width, settings.height);
}

platform::Result<std::unique_ptr<VideoEncoder>> VideoEncoder::start(const VideoSettings& settings) {
  // ffmpeg writes the temporary file by its name, which keeps the clip's
  // extension: ffmpeg chooses the container by it.
  auto created = platform::AtomicFile::create(settings.path);
  if (!created) return std::move(created).failure();
  std::unique_ptr<platform::AtomicFile> file = std::move(*created);
  // The file already exists under its temporary name, so this side lets go of it before ffmpeg
  // opens it. That is also why "-y" is passed: with "-nostdin" ffmpeg cannot ask and would refuse
  // to overwrite it.
  file->closeStream();

  // Every argument is its own string and no shell runs, so nothing in the path
  // is interpreted; "file:" keeps a path that starts with '-' or looks like a
  // protocol from being read as one.
  std::vector<std::string> arguments = {settings.ffmpeg,
                                        "-hide_banner",
                                        "-loglevel",
                                        "error",
                                        "-nostdin",
                                        "-y",
                                        "-f",
                                        "rawvideo",
                                        "-pixel_format",
                                        "rgba",
                                        "-video_size",
                                        std::to_string(settings.width) + "x" + std::to_string(settings.height),
                                        "-framerate",
                                        settings.framesPerSecond.ratio(),
                                        "-i",
                                        "pipe:0"};
  // ffmpeg applies options to the next file named: those before "-i" describe the headerless
  // input, which cannot be probed for size or format, and these belong to the output, so they must
  // stand between "-i" and the output name.
  for (std::string& argument : encoderArguments(settings.extension, settings.codec, settings.quality))
    arguments.push_back(std::move(argument));
  arguments.push_back("file:" + file->temporaryPath());

  // At -loglevel error every line ffmpeg prints is an error, and some (a
  // trailer that could not be written for want of space) come with exit status 0.
  platform::CapturedOutputs captured;
  captured.errors = true;
  auto process = platform::PipedProcess::start("ffmpeg", arguments, captured);
  if (!process) return std::move(process).failure();
  return std::unique_ptr<VideoEncoder>(new VideoEncoder(settings, std::move(file), std::move(*process)));
}

// A 640x360 frame takes 640 x 360 x 4 = 921600 bytes. The width is widened to size_t first, so the
// product is not computed in int, where a large picture could overflow.
VideoEncoder::VideoEncoder(const VideoSettings& settings, std::unique_ptr<platform::AtomicFile> file,
                           std::unique_ptr<platform::PipedProcess> process)
    : settings(settings),
      file(std::move(file)),
      process(std::move(process)),
      frameBytes(static_cast<size_t>(settings.width) * settings.height * 4) {}

VideoEncoder::~VideoEncoder() {
  // Reached with `finished` false when recording was abandoned. ffmpeg is stopped here, before the
  // members go, so that it no longer writes the temporary file when `file` is destroyed.
  if (!finished) process->stop();
}

std::string VideoEncoder::asTheClip(const std::string& messages) const {
  // The form with "file:" is replaced first; the other way round would leave "file:clip.mp4" in
  // the message.
  return replacedAll(replacedAll(messages, "file:" + file->temporaryPath(), settings.path), file->temporaryPath(),
                     settings.path);
}

platform::Result<> VideoEncoder::write(const std::vector<uint8_t>& rgbaTopFirst) {
  // The raw stream has no marks between frames, so a short or long one would shift all the pixels
  // after it. It is refused before a byte is sent.
  if (rgbaTopFirst.size() != frameBytes) return platform::fail("a video frame has the wrong size");
  if (process->write(rgbaTopFirst.data(), frameBytes)) {
    ++framesWritten;
    return {};
  }
  // A failed write ends the recording: the process is waited for, which makes its exit result and
  // its messages available. With `finished` set, a later finish() reports that the recording has
  // ended and so never commits the partial clip.
  const platform::Result<> ended = process->finish();
  finished = true;
  const std::string said = platform::messageLines(process->errors());
  std::string error = "ffmpeg stopped taking frames for " + settings.path;
  // A failed exit is reported ahead of printed lines; if ffmpeg ended well and printed nothing,
  // the sentence stands without a cause.
  if (!ended)
    error += ": " + asTheClip(ended.message());
  else if (!said.empty())
    error += ": " + asTheClip(said);
  return platform::fail(error);
}

platform::Result<> VideoEncoder::finish() {
  if (finished) return platform::fail("the recording of " + settings.path + " has already ended");
  // Set before waiting, so that the failure returns below neither allow a second finish() nor make
  // the destructor stop a process that has ended.
  finished = true;
  if (const platform::Result<> ended = process->finish(); !ended)
    return platform::fail("cannot write " + settings.path + ": " + asTheClip(ended.message()));
  const std::string said = platform::messageLines(process->errors());
  if (!said.empty()) return platform::fail("cannot write " + settings.path + ": ffmpeg: " + asTheClip(said));
  // The check runs while the clip still has its temporary name. A failure returns before commit,
  // so a file already at the clip's path is not replaced.
  if (platform::Result<> read = readBack(); !read) return read;
  return file->commit();
}

// ffprobe, which comes with ffmpeg, reads the clip back: its codec, its size
// and the number of frames (packets, which needs no decoding) must be those sent.
platform::Result<> VideoEncoder::readBack() const {
  // Without ffprobe the check is skipped, not failed: the note goes to stderr and finish() still
  // commits the clip.
  if (settings.ffprobe.empty()) {
    std::fprintf(stderr, "tessaloquin: note: ffprobe is not on PATH, so %s was not read back to check it\n",
                 settings.path.c_str());
    return {};
  }
  const std::vector<std::string> arguments = {settings.ffprobe,
                                              "-v",
                                              "error",
                                              "-count_packets",
                                              "-select_streams",
                                              "v:0",
                                              "-show_entries",
                                              "stream=codec_name,width,height,nb_read_packets",
                                              "-of",
                                              "default=noprint_wrappers=1",
                                              "file:" + file->temporaryPath()};
  platform::CapturedOutputs captured;
  captured.output = true;
  captured.errors = true;
  std::string failure;
  std::unique_ptr<platform::PipedProcess> probe;
  if (auto started = platform::PipedProcess::start("ffprobe", arguments, captured); !started)
    failure = started.message();
  else
    probe = std::move(*started);
  if (probe) {
    if (const platform::Result<> ended = probe->finish(); !ended) {
      failure = ended.message();
      // From here on a null `probe` means that ffprobe did not start or did not end well, and
      // `failure` says why; its captured texts are then not consulted.
      probe.reset();
    }
  }
  const std::string problem = probe ? platform::messageLines(probe->errors()) : failure;
  const auto values = probe ? keyValues(probe->output()) : std::map<std::string, std::string>();
  const auto value = [&values](const char* key) {
    const auto found = values.find(key);
    // A missing key gives -1, which matches no real size or frame count, and a value that is not a
    // number, such as "N/A", gives 0.
    return found == values.end() ? -1L : std::strtol(found->second.c_str(), nullptr, 10);
  };
  const std::string heldBack = "ffmpeg ended without an error, but " + settings.path;
  // ffprobe can succeed and print nothing when the file has no stream matching "v:0"; that case
  // has no message of its own, so one is supplied.
  if (!problem.empty() || values.empty())
    return platform::fail(
        heldBack + " cannot be read back: " + (problem.empty() ? "it has no video stream" : asTheClip(problem)));
  const std::string codec = probedCodecName(settings.codec);
  // The count is tested first because at() throws on a missing key.
  if (values.count("codec_name") == 0 || values.at("codec_name") != codec)
    return platform::fail(heldBack + " holds " + (values.count("codec_name") ? values.at("codec_name") : "no") +
                          " video, not " + codec);
  // With 60 frames sent and 59 packets found, the message says "59 frames of 640x360, not 60 of
  // 640x360".
  if (value("width") != settings.width || value("height") != settings.height ||
      value("nb_read_packets") != framesWritten)
    return platform::fail(heldBack + " reads back as " + std::to_string(value("nb_read_packets")) + " frames of " +
                          std::to_string(value("width")) + "x" + std::to_string(value("height")) + ", not " +
                          std::to_string(framesWritten) + " of " + std::to_string(settings.width) + "x" +
                          std::to_string(settings.height));
  return {};
}

}  // namespace output
