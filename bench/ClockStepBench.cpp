// How evenly the program's float `time` advances in long runs. The plug-in
// computes its clock in double from the frame count (frames x 0.016) and
// rounds it once to the float uniform; the float's own resolution then makes
// consecutive steps uneven at large clocks, though their mean stays 0.016.
// For comparison, the clock as a float sum of 0.016 steps, as it was before.
// Prints, for one minute of frames at 60 fps from each starting frame, the
// shortest, longest and mean step against the nominal 0.016 and the spread
// (longest minus shortest) against 0.016; and, over four seconds (239 steps),
// how many steps leave `time` unchanged. Asserts nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "plugin/FrameClock.h"

namespace {

struct StepFigures {
  double first = 0.0, shortest = 0.0, longest = 0.0, mean = 0.0, rootMeanSquareError = 0.0;
  int unchangedInFirst239 = 0;  // of the first 239 steps (240 frames, 4 s at 60 fps)
};

// Figures of the steps between consecutive values of `times`.
StepFigures stepsOf(const std::vector<float>& times) {
  StepFigures figures;
  figures.first = static_cast<double>(times.front());
  figures.shortest = INFINITY;
  figures.longest = -INFINITY;
  double squares = 0.0;
  const size_t steps = times.size() - 1;
  for (size_t at = 0; at < steps; ++at) {
    const double step = static_cast<double>(times[at + 1]) - static_cast<double>(times[at]);
    figures.shortest = std::min(figures.shortest, step);
    figures.longest = std::max(figures.longest, step);
    if (at < 239 && step == 0.0) ++figures.unchangedInFirst239;
    squares += (step - plugin::frameTimeStep) * (step - plugin::frameTimeStep);
  }
  figures.mean = (static_cast<double>(times.back()) - static_cast<double>(times.front())) / steps;
  figures.rootMeanSquareError = std::sqrt(squares / steps);
  return figures;
}

void print(const char* clock, uint64_t start, const StepFigures& figures) {
  const double nominal = plugin::frameTimeStep;
  std::printf(
      "%-10s from frame %10llu (%6.2f days at 60 fps): time %11.3f, steps %7.4f to %7.4f "
      "(%6.1f%% to %6.1f%% of 0.016), mean %7.3f%%, spread %6.1f%%, rms error %6.1f%%, "
      "unchanged in %3d of the first 239 steps\n",
      clock, static_cast<unsigned long long>(start), start / 60.0 / 86400.0, figures.first, figures.shortest,
      figures.longest, 100.0 * figures.shortest / nominal, 100.0 * figures.longest / nominal,
      100.0 * figures.mean / nominal, 100.0 * (figures.longest - figures.shortest) / nominal,
      100.0 * figures.rootMeanSquareError / nominal, figures.unchangedInFirst239);
}

}  // namespace

int main() {
  const uint64_t window = 3600;  // one minute at 60 fps
  const uint64_t starts[] = {1000000, 10000000, 25000000, 100000000, 1000000000};

  std::vector<float> times(window + 1);
  for (uint64_t start : starts) {
    for (uint64_t frame = 0; frame <= window; ++frame) times[frame] = plugin::timeUniformAfter(start + frame);
    print("plug-in", start, stepsOf(times));
  }

  float floatSum = 0.0f;
  uint64_t summed = 0;
  for (uint64_t start : starts) {
    for (; summed < start; ++summed) floatSum += 0.016f;
    for (uint64_t frame = 0; frame <= window; ++frame) {
      times[frame] = floatSum;
      floatSum += 0.016f;
    }
    summed += window + 1;
    print("float sum", start, stepsOf(times));
  }
  return 0;
}
