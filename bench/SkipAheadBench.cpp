// How much skipping ahead costs: the wall time to get frame 1 and frame 3600 of
// the default picture at 1920x1080, each from a fresh instance, the earlier
// frames drawn into the 1x1 viewport. Prints the figures; asserts nothing.
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "DefaultPluginPath.h"
#include "host/GlContext.h"
#include "host/OffscreenRenderer.h"
#include "platform/Result.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// All in milliseconds. The total has its own clock, so it can exceed the sum of the four steps.
struct Timing {
  double instantiate = 0, skip = 0, draw = 0, read = 0, total = 0;
};

// Times one frame from a fresh renderer, step by step. The first step that fails ends it and
// returns that failure in place of figures.
platform::Result<Timing> timeFrame(const host::PluginLibrary& plugin, long frame) {
  const Clock::time_point start = Clock::now();
  host::OffscreenSettings settings;
  settings.width = 1920;
  settings.height = 1080;
  auto created = host::OffscreenRenderer::create(plugin, settings);
  if (!created) return std::move(created).failure();
  const std::unique_ptr<host::OffscreenRenderer> renderer = std::move(*created);
  Timing timing;
  // The renderer's own figure, in seconds, for the instantiation alone; whatever else create does
  // shows up only in the total.
  timing.instantiate = renderer->instantiationSeconds() * 1e3;
  Clock::time_point step = Clock::now();
  // Frame 3600 has 3599 earlier frames to draw here and frame 1 has none, so the skip time of
  // frame 1 is close to nothing.
  if (platform::Result<> skipped = renderer->drawUpTo(frame - 1, host::DrawSize::OnePixel); !skipped)
    return std::move(skipped).failure();
  timing.skip = millisecondsSince(step);
  step = Clock::now();
  if (!host::succeeded(renderer->drawFrame())) return platform::fail("the plug-in failed to draw");
  timing.draw = millisecondsSince(step);
  step = Clock::now();
  const host::Picture picture = renderer->readPicture();
  timing.read = millisecondsSince(step);
  timing.total = millisecondsSince(start);
  // Checked after the last clock reading, so it adds nothing to the times.
  if (picture.width != 1920) return platform::fail("the picture read back is not 1920 pixels wide");
  return timing;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : benchPluginPath();
  std::string error;
  auto plugin = host::PluginLibrary::load(path);
  if (!plugin) error = plugin.message();
  // A plug-in that failed to load passes its message on as the context's failure, so the single
  // check below handles both cases and no context is created for nothing.
  auto context = plugin ? host::createGlContext(host::GlBackend::Automatic) : platform::fail(error);
  if (!context) {
    std::fprintf(stderr, "skip_ahead_bench: %s\n", context.message().c_str());
    return 1;
  }
  std::printf("default picture at 1920x1080, %s\n", (*context)->description().c_str());
  std::printf("%-8s %12s %14s %10s %10s %10s\n", "frame", "instantiate", "earlier frames", "draw", "read back",
              "total");
  // The pair runs twice, so one-time costs paid by the first rows can be told apart from the cost
  // of skipping.
  for (const long frame : {1L, 3600L, 1L, 3600L}) {
    const platform::Result<Timing> timed = timeFrame(**plugin, frame);
    if (!timed) {
      std::fprintf(stderr, "skip_ahead_bench: %s\n", timed.message().c_str());
      return 1;
    }
    const Timing& timing = *timed;
    std::printf("%-8ld %9.1f ms %11.1f ms %7.1f ms %7.1f ms %7.1f ms\n", frame, timing.instantiate, timing.skip,
                timing.draw, timing.read, timing.total);
  }
  return 0;
}
