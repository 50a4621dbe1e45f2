// The long run's memory trend: steady growth told apart from one step and
// from swings, on samples made here.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "validator/MemoryTrend.h"

namespace {

using validator::MemorySample;
using validator::MemoryTrend;

constexpr long long base = 200ll * 1024 * 1024;

// 90 samples, one every 1,000 frames after a warm-up of 10,000, as the full run takes them.
std::vector<MemorySample> samples(const std::function<long long(int number, int frame)>& bytes) {
  std::vector<MemorySample> made;
  for (int number = 0; number < 90; ++number) {
    const int frame = 10000 + number * 1000;
    made.push_back({frame, base + bytes(number, frame)});
  }
  return made;
}

struct TrendCase {
  const char* name;
  std::function<long long(int number, int frame)> bytes;
  MemoryTrend::Kind kind;
  const char* described;  // a part of the description
};

void PrintTo(const TrendCase& trendCase, std::ostream* out) { *out << trendCase.name; }

class MemoryTrendOf : public ::testing::TestWithParam<TrendCase> {};

TEST_P(MemoryTrendOf, IsJudgedByItsShapeAndSaysWhich) {
  const TrendCase& trendCase = GetParam();
  const MemoryTrend trend = validator::memoryTrend(samples(trendCase.bytes), 8);
  EXPECT_EQ(trend.kind, trendCase.kind);
  const std::string text = validator::describeTrend(trend);
  EXPECT_NE(text.find(trendCase.described), std::string::npos) << text;
}

// A scramble of the sample's number: swings with no pattern, the same every run.
long long swing(int number, long long size) {
  return ((static_cast<uint32_t>(number) * 2654435761u) >> 16) & 1 ? size : 0;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MemoryTrendOf,
    ::testing::Values(
        TrendCase{"flat", [](int, int) { return 0ll; }, MemoryTrend::Kind::Flat, "flat (0 KiB over 78,500 frames)"},
        // 24 bytes a frame: 2.1 MB over the run, page by page.
        TrendCase{"steady", [](int, int frame) { return (frame - 10000) * 24ll / 4096 * 4096; },
                  MemoryTrend::Kind::Steady, "steady growth of 24 bytes a frame"},
        TrendCase{"steady_with_noise",
                  [](int number, int frame) { return (frame - 10000) * 64ll + swing(number, 64 * 1024); },
                  MemoryTrend::Kind::Steady, "rising in 7 of 7 segments"},
        // A cache filled once: one 1,028 KiB step between two samples, flat otherwise.
        TrendCase{"one_step", [](int, int frame) { return frame >= 61000 ? 1028ll * 1024 : 0ll; },
                  MemoryTrend::Kind::Step, "one step of 1,028 KiB between frames 60,000 and 61,000"},
        TrendCase{"swings", [](int number, int) { return swing(number, 15ll * 1024 * 1024); },
                  MemoryTrend::Kind::Noise, "no steady trend: swings of up to 15,360 KiB between samples"}),
    [](const ::testing::TestParamInfo<TrendCase>& info) { return std::string(info.param.name); });

TEST(MemoryTrend, TwoSamplesAreTwoSegments) {
  const MemoryTrend trend = validator::memoryTrend({{0, base}, {100, base + 8192}}, 8);
  EXPECT_EQ(trend.segments, 2);
  EXPECT_EQ(trend.growth, 8192);
  EXPECT_EQ(trend.frames, 100);
}

}  // namespace
