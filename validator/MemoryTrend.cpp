#include "validator/MemoryTrend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "WorkloadSizing.h"

namespace validator {

namespace {

long long median(std::vector<long long> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string kibibytes(long long bytes) { return withThousands(bytes / 1024) + " KiB"; }

}  // namespace

MemoryTrend memoryTrend(const std::vector<MemorySample>& samples, int segments) {
  MemoryTrend trend;
  if (samples.size() < 2) return trend;
  const int count = static_cast<int>(samples.size());
  trend.segments = std::clamp(segments, 2, count);
  std::vector<long long> medians;
  std::vector<int> middles;  // the frame in the middle of each segment
  for (int segment = 0; segment < trend.segments; ++segment) {
    const int begin = segment * count / trend.segments;
    const int end = (segment + 1) * count / trend.segments;
    middles.push_back((samples[static_cast<size_t>(begin)].frame + samples[static_cast<size_t>(end - 1)].frame) / 2);
    std::vector<long long> bytes;
    for (int i = begin; i < end; ++i) bytes.push_back(samples[static_cast<size_t>(i)].bytes);
    medians.push_back(median(bytes));
  }
  long long largestRise = 0;
  for (size_t i = 1; i < medians.size(); ++i) {
    if (medians[i] > medians[i - 1]) ++trend.risingSegments;
    largestRise = std::max(largestRise, medians[i] - medians[i - 1]);
  }
  long long largestFall = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const long long change = samples[i].bytes - samples[i - 1].bytes;
    trend.largestSwing = std::max(trend.largestSwing, std::llabs(change));
    largestFall = std::max(largestFall, -change);
    if (change > trend.largestStep) {
      trend.largestStep = change;
      trend.stepAfterFrame = samples[i - 1].frame;
      trend.stepByFrame = samples[i].frame;
    }
  }
  trend.growth = medians.back() - medians.front();
  trend.frames = middles.back() - middles.front();
  trend.bytesPerFrame = trend.frames > 0 ? static_cast<double>(trend.growth) / trend.frames : 0.0;
  const int steps = trend.segments - 1;
  if (trend.growth <= 0 && trend.largestSwing == 0)
    trend.kind = MemoryTrend::Kind::Flat;
  else if (trend.growth > 0 && trend.risingSegments >= steps - steps / 4 && largestRise * 2 <= trend.growth)
    trend.kind = MemoryTrend::Kind::Steady;  // rising nearly everywhere, no segment holding half of it
  else if (trend.growth > 0 && trend.largestStep * 4 >= trend.growth * 3 && largestFall * 4 <= trend.largestStep)
    trend.kind = MemoryTrend::Kind::Step;  // one rise between two samples holds most of it, and nothing falls back
  else
    trend.kind = trend.largestSwing == 0 ? MemoryTrend::Kind::Flat : MemoryTrend::Kind::Noise;
  return trend;
}

std::string describeTrend(const MemoryTrend& trend) {
  char perFrame[48];
  std::snprintf(perFrame, sizeof perFrame, "%.0f bytes a frame", trend.bytesPerFrame);
  const std::string over = kibibytes(trend.growth) + " over " + withThousands(trend.frames) + " frames";
  switch (trend.kind) {
    case MemoryTrend::Kind::Steady:
      return std::string("steady growth of ") + perFrame + " (" + over + ", rising in " +
             std::to_string(trend.risingSegments) + " of " + std::to_string(trend.segments - 1) + " segments)";
    case MemoryTrend::Kind::Step:
      return "one step of " + kibibytes(trend.largestStep) + " between frames " + withThousands(trend.stepAfterFrame) +
             " and " + withThousands(trend.stepByFrame) + ", flat otherwise (" + over + "): not a per-frame leak";
    case MemoryTrend::Kind::Noise:
      return "no steady trend: swings of up to " + kibibytes(trend.largestSwing) + " between samples, " + over +
             " from the first segment's median to the last's, rising in " + std::to_string(trend.risingSegments) +
             " of " + std::to_string(trend.segments - 1) + " segments";
    default:
      return "flat (" + over + ")";
  }
}

}  // namespace validator
