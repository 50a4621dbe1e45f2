// Prints what the plug-in costs a host on the current OpenGL, beside the
// reference build of the same program that evaluates every slot layer at every
// pixel, and beside a one-line background program (the floor):
// - the time from instantiation to the first finished frame (the program build,
//   measured with Mesa's shader cache off);
// - median frame times, the three drawn in turn into one target, each frame
//   finished before the next starts;
// - the host-side time per frame into a 1x1 viewport, and the layer bounds alone;
// - slot-layer evaluations per pixel and per 8x4-pixel block, counted in the
//   CPU model: the GPU work, whatever the renderer;
// - what the layer's checks of the host's handle and GL context cost a call,
//   the check of the instance's GL objects a frame, and the floating-point
//   environment's guard a call;
// - code 18 against the host's own compile and link of the same texts.
// Asserts nothing.
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "BenchTiming.h"
#include "EvaluationCount.h"
#include "GuardCost.h"
#include "HandleCheckCost.h"
#include "host/GlContext.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "platform/ThreadTime.h"
#include "plugin/FrameClock.h"
#include "plugin/LayerReach.h"
#include "plugin/ParameterTable.h"
#include "plugin/ShapeKinds.h"

namespace {

using bench::Clock;
using bench::median;
using bench::millisecondsSince;
using bench::Setting;

using Parameters = std::array<float, plugin::parameter::count>;

using bench::parametersOf;

struct Plugins {
  const host::PluginLibrary* culled;
  const host::PluginLibrary* reference;
  const host::PluginLibrary* floor;
};

using bench::instantiate;

using bench::firstFrameMs;

bool printInstantiation(const Plugins& plugins) {
  auto target = bench::rgba8Target(64, 36);
  if (!target) return false;
  constexpr int rounds = 5;
  std::vector<double> culled, reference, floor;
  for (int round = 0; round < rounds; ++round) {
    culled.push_back(firstFrameMs(*plugins.culled, *target));
    reference.push_back(firstFrameMs(*plugins.reference, *target));
    floor.push_back(firstFrameMs(*plugins.floor, *target));
  }
  if (*std::min_element(culled.begin(), culled.end()) < 0 ||
      *std::min_element(reference.begin(), reference.end()) < 0 || *std::min_element(floor.begin(), floor.end()) < 0)
    return false;
  std::printf("instantiation to first finished frame (64x36), median (largest) of %d:\n", rounds);
  std::printf("  plug-in %.1f ms (%.1f)   reference %.1f ms (%.1f)   floor %.1f ms (%.1f)\n\n", median(culled),
              *std::max_element(culled.begin(), culled.end()), median(reference),
              *std::max_element(reference.begin(), reference.end()), median(floor),
              *std::max_element(floor.begin(), floor.end()));
  return true;
}

struct FrameFigures {
  double culledMs = 0.0, referenceMs = 0.0, floorMs = 0.0;
};

// The three instances drawn in turn, frame after frame, into one target.
bool measureFrames(const Plugins& plugins, const Setting& setting, int width, int height, int frames,
                   FrameFigures& figures) {
  auto target = bench::rgba8Target(width, height);
  if (!target) return false;
  target->bind();
  auto culled = instantiate(*plugins.culled, setting, width, height);
  auto reference = instantiate(*plugins.reference, setting, width, height);
  auto floor = instantiate(*plugins.floor, setting, width, height);
  if (!culled || !reference || !floor) return false;

  const host::PluginInstance* order[3] = {culled.get(), reference.get(), floor.get()};
  std::vector<double> times[3];
  for (int frame = 0; frame <= frames; ++frame) {
    for (int which = 0; which < 3; ++which) {
      target->bind();
      const auto start = Clock::now();
      order[which]->draw(target->framebuffer());
      glFinish();
      if (frame > 0) times[which].push_back(millisecondsSince(start));  // the first warms up
    }
  }
  figures.culledMs = median(times[0]);
  figures.referenceMs = median(times[1]);
  figures.floorMs = median(times[2]);
  return true;
}

struct HostFigures {
  double wallMicroseconds = -1.0;    // per frame, the draws and one glFinish at the end
  double threadMicroseconds = -1.0;  // per frame, CPU time of the thread that draws
};

// Host-side cost per frame into a 1x1 viewport: the uploads, the layer bounds
// and the driver's draw call.
HostFigures hostPerFrame(const host::PluginLibrary& plugin, const Setting& setting, int frames) {
  HostFigures figures;
  auto target = bench::valueOrSaid(host::RenderTarget::create(1, 1, host::PixelFormat::Rgba8));
  if (!target) return figures;
  target->bind();
  auto instance = instantiate(plugin, setting, 1, 1);
  if (!instance) return figures;
  instance->draw(target->framebuffer());
  glFinish();
  const auto start = Clock::now();
  const double cpuStart = platform::threadMicroseconds();
  for (int frame = 0; frame < frames; ++frame) instance->draw(target->framebuffer());
  const double cpu = platform::threadMicroseconds() - cpuStart;
  glFinish();
  figures.wallMicroseconds = millisecondsSince(start) * 1e3 / frames;
  figures.threadMicroseconds = cpu / frames;
  return figures;
}

// The layer bounds alone, in microseconds per frame.
double layerReachMicroseconds(const Setting& setting, int frames) {
  const Parameters params = parametersOf(setting);
  plugin::LayerReach reach;
  int sink = 0;
  const auto start = Clock::now();
  for (int frame = 1; frame <= frames; ++frame) {
    const float time = plugin::timeUniformAfter(frame);
    plugin::computeLayerReach(params.data(), time, reach);
    sink += reach.slotCount;
  }
  const double elapsed = millisecondsSince(start) * 1e3 / frames;
  return sink >= 0 ? elapsed : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s PLUGIN REFERENCE_PLUGIN FLOOR_PLUGIN [FRAMES]\n", argv[0]);
    return 2;
  }
  const int frames = argc > 4 ? std::max(15, std::atoi(argv[4])) : 15;
  // A cold program build, as on a performer's first load.
  auto context = bench::coldContext();
  if (!context) return 1;
  auto culled = bench::valueOrSaid(host::PluginLibrary::load(argv[1]));
  auto reference = culled ? bench::valueOrSaid(host::PluginLibrary::load(argv[2])) : nullptr;
  auto floor = reference ? bench::valueOrSaid(host::PluginLibrary::load(argv[3])) : nullptr;
  if (!floor) return 1;
  const Plugins plugins{culled.get(), reference.get(), floor.get()};
  std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  std::printf("frames per figure: %d (median); Mesa shader cache %s\n\n", frames,
              std::getenv("MESA_SHADER_CACHE_DISABLE") ? "off" : "on");

  // Stars and hearts: the middle of their bands on the "Shape Type" slider.
  using namespace plugin::parameter;
  constexpr int star = plugin::shapekind::indexNamed("star");
  constexpr int heart = plugin::shapekind::indexNamed("heart");
  static_assert(star >= 0 && heart >= 0, "kinds of the table");
  const float stars = plugin::shapekind::sliderValue(star);
  const float hearts = plugin::shapekind::sliderValue(heart);
  const Setting settings[] = {
      {"defaults", {}},
      {"count 0", {{ShapeCount, 0.0f}}},
      {"heaviest (count 1, trails 1)", {{ShapeCount, 1.0f}, {Trails, 1.0f}}},
      {"heaviest, 16-way mirror", {{ShapeCount, 1.0f}, {Trails, 1.0f}, {Mirror, 0.9f}}},
      {"stars, outline thickness 1", {{ShapeMode, stars}, {Thickness, 1.0f}}},
      {"hearts, filled", {{ShapeMode, hearts}, {FillMode, 1.0f}}},
      // Sizes beyond the bounds' range: no cull, every layer drawn as the reference does.
      {"heaviest, base size 5 (no cull)", {{ShapeCount, 1.0f}, {Trails, 1.0f}, {BaseSize, 5.0f}}},
  };
  const int sizes[][2] = {{1280, 720}, {1920, 1080}};

  if (!printInstantiation(plugins)) return 1;

  std::printf("%-34s %-10s %9s %9s %9s %9s %9s\n", "setting", "size", "ms", "ref ms", "floor ms", "x ref", "x floor");
  for (const Setting& setting : settings) {
    for (const auto& size : sizes) {
      FrameFigures figures;
      if (!measureFrames(plugins, setting, size[0], size[1], frames, figures)) return 1;
      const std::string sizeText = std::to_string(size[0]) + "x" + std::to_string(size[1]);
      std::printf("%-34s %-10s %9.2f %9.2f %9.2f %9.3f %9.1f\n", setting.name, sizeText.c_str(), figures.culledMs,
                  figures.referenceMs, figures.floorMs, figures.culledMs / figures.referenceMs,
                  figures.culledMs / figures.floorMs);
    }
  }

  constexpr int hostFrames = 10000;
  std::printf(
      "\nhost side per frame, %d frames into a 1x1 viewport, in us: wall time of the draws and\n"
      "CPU time of the drawing thread, for plug-in and reference; the layer bounds alone\n",
      hostFrames);
  std::printf("%-34s %9s %9s %9s %9s %9s\n", "setting", "wall", "thread", "ref wall", "ref thread", "bounds");
  for (const Setting& setting : settings) {
    const HostFigures culledHost = hostPerFrame(*plugins.culled, setting, hostFrames);
    const HostFigures referenceHost = hostPerFrame(*plugins.reference, setting, hostFrames);
    std::printf("%-34s %9.2f %9.2f %9.2f %9.2f %9.2f\n", setting.name, culledHost.wallMicroseconds,
                culledHost.threadMicroseconds, referenceHost.wallMicroseconds, referenceHost.threadMicroseconds,
                layerReachMicroseconds(setting, hostFrames));
  }

  // Over frames 1 to 3600, at ten clocks; and the heaviest setting late in a long run.
  std::printf("\nslot-layer evaluations at 1920x1080 (CPU model, mean of frames 1, 401, ..., 3601):\n");
  std::printf("(full: every live layer at every pixel, so per pixel and per block alike)\n");
  std::printf("%-34s %12s %12s %14s\n", "setting", "full", "culled/pixel", "culled/8x4 max");
  for (const Setting& setting : settings) {
    EvaluationCount sum;
    int counted = 0;
    for (int frame = 1; frame <= 3601; frame += 400) {
      const float time = plugin::timeUniformAfter(frame);
      const EvaluationCount count = countEvaluations(parametersOf(setting), time, 1920, 1080);
      sum.fullPerPixel += count.fullPerPixel;
      sum.culledPerPixel += count.culledPerPixel;
      sum.culledPerBlock += count.culledPerBlock;
      ++counted;
    }
    std::printf("%-34s %12.2f %12.2f %14.2f\n", setting.name, sum.fullPerPixel / counted, sum.culledPerPixel / counted,
                sum.culledPerBlock / counted);
  }
  for (const long frame : {1000000L, 10000000L}) {
    const float time = plugin::timeUniformAfter(frame);
    const EvaluationCount count = countEvaluations(parametersOf(settings[2]), time, 1920, 1080);
    std::printf("%-34s %12.2f %12.2f %14.2f\n", (std::string("heaviest, frame ") + std::to_string(frame)).c_str(),
                count.fullPerPixel, count.culledPerPixel, count.culledPerBlock);
  }
  if (!printHandleCheckCost(*plugins.culled)) return 1;
  printOwnedObjectsCheckCost();
  printFloatEnvironmentCost();
  return printInstantiationAgainstHostBuild(*plugins.culled) ? 0 : 1;
}
