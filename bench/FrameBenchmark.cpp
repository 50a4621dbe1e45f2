// Prints what the plug-in costs a host on the current OpenGL: the time from
// instantiation to the first finished frame (the program build), and median
// frame times beside those of a one-line background program (the floor).
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GlContext.h"
#include "PluginInstance.h"
#include "PluginLibrary.h"
#include "RenderTarget.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Setting {
  const char* name;
  std::vector<std::pair<uint32_t, float>> values;
};

struct Figures {
  double firstFrameMs = 0.0;
  double medianFrameMs = 0.0;
};

// Instantiates, applies `setting`, draws `frames` frames at width x height and
// measures each to its finish.
bool measure(const host::PluginLibrary& plugin, const Setting& setting, int width, int height,
             int frames, Figures& figures) {
  std::string error;
  auto target = host::RenderTarget::create(width, height, host::PixelFormat::Rgba8, error);
  if (!target) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return false;
  }
  target->bind();
  glFinish();
  const auto start = Clock::now();
  auto instance = host::PluginInstance::create(plugin, FFViewportRecord{0, 0, static_cast<uint32_t>(width),
                                                                         static_cast<uint32_t>(height)});
  if (!instance) {
    std::fprintf(stderr, "bench: %s failed to instantiate\n", plugin.path().c_str());
    return false;
  }
  for (const auto& value : setting.values) instance->setParameter(value.first, value.second);
  target->bind();
  instance->draw(target->framebuffer());
  glFinish();
  figures.firstFrameMs = millisecondsSince(start);

  std::vector<double> times;
  for (int frame = 0; frame < frames; ++frame) {
    target->bind();
    const auto frameStart = Clock::now();
    instance->draw(target->framebuffer());
    glFinish();
    times.push_back(millisecondsSince(frameStart));
  }
  std::sort(times.begin(), times.end());
  figures.medianFrameMs = times[times.size() / 2];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PLUGIN FLOOR_PLUGIN [FRAMES]\n", argv[0]);
    return 2;
  }
  const int frames = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
  // Measure a cold program build, as on a performer's first load: Mesa would
  // otherwise serve the compiled program from its disk cache. (Under wine Mesa
  // reads the environment wine started with: the bench target sets it there.)
#ifndef _WIN32
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
#endif
  std::string error;
  auto context = host::createGlContext(host::GlBackend::Automatic, error);
  if (!context) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return 1;
  }
  auto plugin = host::PluginLibrary::load(argv[1], error);
  auto floorPlugin = plugin ? host::PluginLibrary::load(argv[2], error) : nullptr;
  if (!plugin || !floorPlugin) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  std::printf("frames per figure: %d (median); Mesa shader cache %s\n\n", frames,
              std::getenv("MESA_SHADER_CACHE_DISABLE") ? "off" : "on");

  const Setting settings[] = {
      {"defaults", {}},
      {"heaviest (count 1, trails 1)", {{0, 1.0f}, {14, 1.0f}}},
  };
  const int sizes[][2] = {{1280, 720}, {1920, 1080}};

  Figures build;
  if (!measure(*plugin, settings[0], 64, 36, 1, build)) return 1;
  Figures floorBuild;
  if (!measure(*floorPlugin, settings[0], 64, 36, 1, floorBuild)) return 1;
  std::printf("instantiation to first finished frame (64x36): %.1f ms (floor %.1f ms)\n\n",
              build.firstFrameMs, floorBuild.firstFrameMs);

  std::printf("%-30s %-10s %12s %12s %8s\n", "setting", "size", "median ms", "floor ms", "ratio");
  for (const Setting& setting : settings) {
    for (const auto& size : sizes) {
      Figures figures;
      Figures floorFigures;
      if (!measure(*plugin, setting, size[0], size[1], frames, figures)) return 1;
      if (!measure(*floorPlugin, setting, size[0], size[1], frames, floorFigures)) return 1;
      const std::string sizeText = std::to_string(size[0]) + "x" + std::to_string(size[1]);
      std::printf("%-30s %-10s %12.2f %12.2f %8.1f\n", setting.name, sizeText.c_str(),
                  figures.medianFrameMs, floorFigures.medianFrameMs,
                  figures.medianFrameMs / floorFigures.medianFrameMs);
    }
  }
  return 0;
}
