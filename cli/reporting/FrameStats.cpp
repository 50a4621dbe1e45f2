#include "reporting/FrameStats.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace reporting {

double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

namespace {

// MinGW's C++ runtime formats as C99 does (%zu included), not as msvcrt's
// printf that the plain "printf" archetype stands for there; its headers name
// the format they use.
#ifdef __MINGW_PRINTF_FORMAT
#define TESSALOQUIN_LINE_FORMAT __MINGW_PRINTF_FORMAT
#else
#define TESSALOQUIN_LINE_FORMAT printf
#endif

std::string line(const char* format, ...) __attribute__((format(TESSALOQUIN_LINE_FORMAT, 1, 2)));

std::string line(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return std::string(text) + "\n";
}

}  // namespace

std::string FrameStats::report(const std::string& frameSize) const {
  std::string text;
  if (instantiations.size() == 1) {
    text += line("stats: instantiation %.1f ms", instantiations.front() * 1e3);
  } else if (!instantiations.empty()) {
    text += line("stats: instantiation x%zu: median %.1f ms, worst %.1f ms", instantiations.size(),
                 median(instantiations) * 1e3, *std::max_element(instantiations.begin(), instantiations.end()) * 1e3);
  }
  if (skippedFrames > 0) {
    text += line("stats: %ld earlier frames drawn at %s in %.1f ms (%.3f ms each)", skippedFrames,
                 skippedSize == host::DrawSize::Full ? frameSize.c_str() : "1x1", skippedSeconds * 1e3,
                 skippedSeconds * 1e3 / static_cast<double>(skippedFrames));
  }
  if (betweenFrames > 0) {
    text += line("stats: %ld in-between frames drawn at %s in %.1f ms (%.3f ms each)", betweenFrames,
                 betweenSize == host::DrawSize::Full ? frameSize.c_str() : "1x1", betweenSeconds * 1e3,
                 betweenSeconds * 1e3 / static_cast<double>(betweenFrames));
    // After each full-size frame the first small one waits for the switch of
    // size, which costs more than a run of earlier frames drawn in one go.
    if (betweenSize == host::DrawSize::OnePixel)
      text += line(
          "stats:   in %ld runs between the kept frames, %.3f ms a run: the first frame of each, after a "
          "full-size one, costs the most",
          betweenRuns, betweenSeconds * 1e3 / static_cast<double>(betweenRuns));
  }
  if (!leadIns.empty()) {
    text += line(
        "stats: %zu lead-in frame%s of the loop drawn at %s by a second instance (with the frames before "
        "each): median %.1f ms, worst %.1f ms",
        leadIns.size(), leadIns.size() == 1 ? "" : "s", frameSize.c_str(), median(leadIns) * 1e3,
        *std::max_element(leadIns.begin(), leadIns.end()) * 1e3);
  }
  if (!frames.empty()) {
    text += line("stats: %zu frame%s drawn at %s: median %.1f ms, worst %.1f ms", frames.size(),
                 frames.size() == 1 ? "" : "s", frameSize.c_str(), median(frames) * 1e3,
                 *std::max_element(frames.begin(), frames.end()) * 1e3);
  }
  return text;
}

}  // namespace reporting
