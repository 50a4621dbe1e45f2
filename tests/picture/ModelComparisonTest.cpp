// The GPU picture, drawn through plugMain into a float target, against the CPU
// model of the fragment program, over parameter sets that reach every branch.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FloatSumClock.h"
#include "PictureCases.h"
#include "picture/PictureRenderer.h"
#include "plugin/FrameClock.h"

namespace {

using picture::Case;
using picture::Frame;

// A gradient case must show components above 1.0; the count case shows nothing.
bool expectsValuesAboveOne(const Case& c) { return c.name.rfind("palette_gradient", 0) == 0; }
bool expectsEmptyPicture(const Case& c) { return c.name == "count_negative_draws_nothing"; }

// Pixels that differ from the background (0, 0, 0.05, 1).
size_t drawnPixels(const std::vector<float>& rgba) {
  size_t drawn = 0;
  for (size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i] != 0.0f || rgba[i + 1] != 0.0f || rgba[i + 2] != 0.05f || rgba[i + 3] != 1.0f) ++drawn;
  return drawn;
}

constexpr float tolerance = picture::modelTolerance;

class ModelComparison : public picture::PluginTable<Case> {};

TEST_P(ModelComparison, GpuPictureMatchesTheModel) {
  ASSERT_NE(plugin, nullptr);
  const Frame& frame = GetParam().frame;
  const auto gpu = picture::renderOnGpu(*plugin, frame);
  const auto model = picture::renderOnModel(frame);
  ASSERT_EQ(gpu.rgba.size(), model.size());
  EXPECT_EQ(gpu.untouchedOutside, gpu.outsideTotal) << "the draw reached outside the host's viewport";

  const auto result = picture::compare(gpu.rgba, model, tolerance);
  const size_t drawn = drawnPixels(gpu.rgba);
  std::printf("[ figures  ] %-40s max difference %.2e (%.0fx inside), %zu of %zu pixels drawn, max value %.3f\n",
              GetParam().name.c_str(), static_cast<double>(result.maxDifference),
              static_cast<double>(tolerance / std::max(result.maxDifference, 1e-9f)), drawn, result.pixels,
              static_cast<double>(result.maxValue));
  EXPECT_TRUE(result.finite);
  EXPECT_EQ(result.pixelsOverTolerance, 0u) << "max difference " << result.maxDifference;
  if (expectsEmptyPicture(GetParam())) {
    EXPECT_EQ(drawn, 0u);
  } else {
    EXPECT_GT(drawn, 0u) << "the case shows only background, so it compares nothing";
  }
  if (expectsValuesAboveOne(GetParam())) {
    EXPECT_GT(result.maxValue, 1.0f) << "the float target must keep the gradient's values above 1";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ModelComparison, ::testing::ValuesIn(picture::modelComparisonCases()),
                         [](const auto& info) { return picture::testName(info.param); });

// The clock is computed from the frame count; it used to be a float sum of
// 0.016 steps. Over the first 100 frames the two differ by at most 1e-6 time
// units (a few units in the last place), so the pictures of those frames stay
// what they were, to within the model tolerance. Chaos wobbles the orbit at
// five times the rate of time, so its edges move five times as far for the
// same clock difference: its sets are held to three times the tolerance, still
// less than one 8-bit step. Later frames move: by frame 3600 the float sum had
// fallen 1.3e-3 time units behind.
// It stays, as the one check that the early frames a performer saw did not
// move with the clock's change; it is kept fast: where the two clocks are the
// same float the pictures are the same (the model is a pure function of its
// uniforms), and the others are drawn on all cores.
TEST(EarlyFrames, PicturesStayWhatTheFloatSumClockDrew) {
  struct Comparison {
    std::string what;
    Frame frame;
    float allowed;
    bool sameClock;
    picture::Comparison result;
  };
  std::vector<Comparison> comparisons;
  for (const Case& table : picture::modelComparisonCases()) {
    for (int frames : {1, 30, 60, 100}) {
      Frame frame = table.frame;
      frame.frames = frames;
      const float allowed = frame.params[picture::Chaos] > 0.0f ? 3.0f * tolerance : tolerance;
      const bool sameClock = floatSumClockAfter(frames) == plugin::timeUniformAfter(frames);
      comparisons.push_back({table.name + " at frame " + std::to_string(frames), frame, allowed, sameClock, {}});
    }
  }

  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < comparisons.size(); i = next++) {
      Comparison& c = comparisons[i];
      if (c.sameClock) continue;
      const auto before = picture::renderOnModel(c.frame, floatSumClockAfter(c.frame.frames));
      c.result = picture::compare(picture::renderOnModel(c.frame), before, c.allowed);
    }
  };
  std::vector<std::thread> threads(std::max(1u, std::min(16u, std::thread::hardware_concurrency())) - 1);
  for (std::thread& thread : threads) thread = std::thread(work);
  work();
  for (std::thread& thread : threads) thread.join();

  int compared = 0;
  int drawn = 0;
  for (const Comparison& c : comparisons) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result.pixelsOverTolerance, 0u) << "max difference " << c.result.maxDifference;
    ++compared;
    if (!c.sameClock) ++drawn;
  }
  EXPECT_GT(compared, 200);
  EXPECT_GT(drawn, 150) << "the clocks differ at frames 30, 60 and 100";
}

}  // namespace
