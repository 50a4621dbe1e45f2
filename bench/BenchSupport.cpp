#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>

namespace bench {

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::unique_ptr<host::PluginInstance> instantiate(const host::PluginLibrary& plugin, const Setting& setting, int width,
                                                  int height) {
  auto instance = host::PluginInstance::create(
      plugin, FFViewportRecord{0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
  if (!instance) {
    std::fprintf(stderr, "bench: %s failed to instantiate\n", plugin.path().c_str());
    return nullptr;
  }
  for (const auto& value : setting.values) instance->setParameter(value.first, value.second);
  return instance;
}

}  // namespace bench
