// What the benchmarks share: wall-clock figures, medians, the settings they
// draw and instances made with them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "PluginInstance.h"
#include "PluginLibrary.h"

namespace bench {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start);

double median(std::vector<double> values);

// A name and the parameter values that differ from the plug-in's defaults.
struct Setting {
  const char* name;
  std::vector<std::pair<uint32_t, float>> values;
};

// An instance for a width x height viewport with the setting's values;
// null (and a message on stderr) when the plug-in does not instantiate.
std::unique_ptr<host::PluginInstance> instantiate(const host::PluginLibrary& plugin, const Setting& setting, int width,
                                                  int height);

}  // namespace bench
