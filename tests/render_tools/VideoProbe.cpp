#include "VideoProbe.h"

#include <cstdio>
#include <sstream>

namespace {

// Standard output of a shell command; the paths given to it are the tests' own scratch files.
std::string outputOf(const std::string& command) {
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
      "stream=codec_name,profile,width,height,r_frame_rate,nb_read_packets:format=duration "
      "-of default=noprint_wrappers=1 '" +
      path + "'");
  std::map<std::string, std::string> values;
  std::stringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

std::string packetDurations(const std::string& path) {
  std::string text =
      outputOf("ffprobe -v error -select_streams v:0 -show_entries packet=duration -of csv=p=0 '" + path + "'");
  for (char& c : text)
    if (c == '\n') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TestImage decodeVideoFrame(const std::string& path, int index, const std::string& png) {
  outputOf("ffmpeg -v error -y -i '" + path + "' -vf 'select=eq(n\\," + std::to_string(index) +
           ")' -frames:v 1 -pix_fmt rgba '" + png + "'");
  return readPng(png);
}
