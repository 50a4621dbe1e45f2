/*
 * Asks ffprobe and ffmpeg about a finished video through shell commands, and turns their answers
 * into text, maps or pictures for the tests. Single pictures go through a file that the caller
 * names and that is then read back. The decoder that follows the colour tags probes the video
 * first, because the tags and the size decide how the raw bytes are made and read.
 */
#include "VideoProbe.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ToolRunner.h"

namespace {

// Standard output of a shell command; the paths given to it are the tests' own scratch files.
std::string outputOf(const std::string& command) {
  // The command's exit status is not passed on, so callers notice a failure only by what was not
  // printed or written.
  std::string answer;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) answer.append(buffer, count);
    pclose(pipe);
  }
  return answer;
}

}  // namespace

std::map<std::string, std::string> probeVideo(const std::string& path) {
  const std::string text = outputOf(
      "ffprobe -v error -count_packets -select_streams v:0 -show_entries "
      "stream=codec_name,profile,width,height,r_frame_rate,nb_read_packets,color_range,color_space,color_transfer,"
      "color_primaries:format=duration "
      "-of default=noprint_wrappers=1 '" +
      path + "'");
  std::map<std::string, std::string> values;
  std::stringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    // The split is at the first '=', so "width=64" gives 64 under "width". A field that ffprobe
    // does not print has no entry.
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

std::string packetDurations(const std::string& path) {
  std::string text =
      outputOf("ffprobe -v error -select_streams v:0 -show_entries packet=duration -of csv=p=0 '" + path + "'");
  // The answer becomes one line without a trailing space: "512\n512\n" turns into "512 512".
  for (char& c : text)
    if (c == '\n') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TestImage decodeVideoFrame(const std::string& path, int index, const std::string& png) {
  // `n` counts from 0, so index 0 is the first frame. The backslash reaches ffmpeg and keeps the
  // comma inside eq() from ending the filter.
  outputOf("ffmpeg -v error -y -i '" + path + "' -vf 'select=eq(n\\," + std::to_string(index) +
           ")' -frames:v 1 -pix_fmt rgba '" + png + "'");
  return readPng(png);
}

// Passthrough writes each decoded frame once, with none repeated or dropped to suit a frame rate.
// The folder should hold no numbered PNGs from before, since higher numbers left there would be
// read as frames too.
std::vector<TestImage> decodeVideoFrames(const std::string& path, const std::string& folder) {
  outputOf("mkdir -p '" + folder + "' && ffmpeg -v error -y -i '" + path + "' -fps_mode passthrough -pix_fmt rgba '" +
           folder + "/%06d.png'");
  std::vector<TestImage> frames;
  char name[16];
  for (int number = 1;; ++number) {
    std::snprintf(name, sizeof name, "/%06d.png", number);
    // ffmpeg numbers its files from 1 without gaps, so the first absent or empty one ends the
    // list.
    if (fileContents(folder + name).empty()) break;
    frames.push_back(readPng(folder + name));
  }
  return frames;
}

TestImage decodeVideoFrameAsTagged(const std::string& path, int index, const std::string& rawFile) {
  const auto probed = probeVideo(path);
  const auto tag = [&probed](const char* key) {
    // A tag that was not probed reads as empty text, which leads to "auto" below and to a size of
    // 0.
    const auto found = probed.find(key);
    return found == probed.end() ? std::string() : found->second;
  };
  const std::string matrix = tag("color_space") == "bt709" ? "bt709" : "auto";
  const std::string range = tag("color_range") == "pc" ? "full" : tag("color_range") == "tv" ? "limited" : "auto";
  // Raw bytes, not a PNG: ffmpeg would give the PNG the stream's gamma, which
  // a PNG reader then converts.
  outputOf("ffmpeg -v error -y -i '" + path + "' -vf 'select=eq(n\\," + std::to_string(index) +
           "),scale=in_color_matrix=" + matrix + ":in_range=" + range +
           ":flags=accurate_rnd+full_chroma_int' -frames:v 1 -f rawvideo -pix_fmt rgba '" + rawFile + "'");
  TestImage image;
  const std::string bytes = fileContents(rawFile);
  const int width = std::atoi(tag("width").c_str());
  const int height = std::atoi(tag("height").c_str());
  // Four bytes a pixel are expected, so 64x32 needs exactly 8192. A failed probe or a short decode
  // returns the image with nothing filled in.
  if (width <= 0 || height <= 0 || bytes.size() != static_cast<size_t>(width) * height * 4) return image;
  image.width = width;
  image.height = height;
  image.channels = 4;
  image.bytes.assign(bytes.begin(), bytes.end());
  return image;
}
