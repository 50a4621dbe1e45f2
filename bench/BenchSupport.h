// What the benchmarks share: wall-clock figures, medians, the settings they
// draw and instances made with them.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "host/GlContext.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "platform/Result.h"
#include "plugin/ParameterTable.h"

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

// A GL context for a benchmark, with Mesa's shader cache off so that a
// program build is measured cold, as on a performer's first load; null (and a
// message on stderr) when there is none.
std::unique_ptr<host::GlContext> coldContext();

// The value a result holds; when it holds a failure, its message on standard
// error ("bench: ...") and a value-initialised T (null for a pointer).
template <typename T>
T valueOrSaid(platform::Result<T>&& result) {
  if (result) return std::move(result).value();
  std::fprintf(stderr, "bench: %s\n", result.message().c_str());
  return T{};
}

// The plug-in libraries the command line names, one for each index into
// `argv` in `arguments`, in that order; empty (and a message on stderr) when
// one does not load.
std::vector<std::unique_ptr<host::PluginLibrary>> loadLibraries(char** argv, const std::vector<int>& arguments);

// An RGBA8 target of the size; null (and a message on stderr) when it cannot be made.
std::unique_ptr<host::RenderTarget> rgba8Target(int width, int height);

// The plug-in's defaults with the setting's values, in parameter-index order.
std::array<float, plugin::parameter::count> parametersOf(const Setting& setting);

// A host's own build of a program from the two texts, the position attribute
// at 0 as the plug-in binds it, its stages deleted; 0 when it does not link.
unsigned int hostProgram(const char* vertexSource, const char* fragmentSource);

// Instantiation to the first finished frame into `target`, in milliseconds;
// negative on failure.
double firstFrameMs(const host::PluginLibrary& plugin, const host::RenderTarget& target);

// What drawInTurns measures of one instance.
struct TurnFigures {
  double ms = 0.0;             // the median of its rounds' median frame times
  double threadUs = 0.0;       // the median of the drawing thread's CPU time in the draw call
  size_t differingPixels = 0;  // of one more frame, against the first instance's picture
};

// The instances drawn into `target` in `rounds` rounds, each instance
// `framesPerRound` frames in its turn, each frame finished before the next,
// every round in a turned order so that no instance always follows another;
// then one more frame each, at the same clock where each has drawn as many,
// onto a magenta clear (so that a pixel one leaves undrawn differs), and
// every picture compared with the first instance's. One figure an instance,
// in their order.
std::vector<TurnFigures> drawInTurns(const std::vector<const host::PluginInstance*>& instances,
                                     const host::RenderTarget& target, int rounds, int framesPerRound);

}  // namespace bench
