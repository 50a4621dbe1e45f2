/*
 * Measures the per-call price of recognising a handle and of checking the GL context. One instance
 * is made and asked for parameters through plugMain, first with its real handle and then with
 * null, so that the gap shows what a live call adds. The registry is also timed by itself, filled
 * with placeholder addresses and searched by one thread or by several released together. The
 * answers are summed and stored in a volatile at the end, which keeps the calls from being
 * optimised away.
 */
#include "HandleCheckCost.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "BenchTiming.h"
#include "ffgl/FFGLCurrentContext.h"
#include "ffgl/FFGLInstanceRegistry.h"
#include "ffgl/FFGLTypes.h"
#include "host/PluginInstance.h"

namespace {

constexpr int callsPerFigure = 2000000;

volatile uint32_t answersKept = 0;

template <typename Call>
double nanosecondsPerCall(Call call) {
  return bench::nanosecondsPerCall(callsPerFigure, call);
}

// Nanoseconds per look-up in a registry of `live` instances, with `threads`
// threads (at most `live`) looking up their own instances at once, the mean
// over the threads.
double lookUpNanoseconds(int live, int threads) {
  FFGLInstanceRegistry registry;
  // Only addresses: the registry never reads through them.
  std::vector<char> objects(static_cast<size_t>(live) * 64);
  // The handles are what add returns, in the order of the instances, so that each thread can take
  // the one at its own index.
  std::vector<const void*> handles;
  for (int index = 0; index < live; ++index)
    handles.push_back(registry.add(reinterpret_cast<CFFGLPlugin*>(&objects[static_cast<size_t>(index) * 64]),
                                   FFGLContextIdentity{}));
  // A starting gate: each worker counts itself in and yields until the count reaches 0, so with 8
  // threads none starts timing before the eighth has arrived.
  std::atomic<int> waiting{threads};
  std::vector<double> figures(static_cast<size_t>(threads), 0.0);
  std::vector<std::thread> workers;
  for (int thread = 0; thread < threads; ++thread) {
    // The index is captured by value because the loop changes it while workers run; the rest is
    // captured by reference and outlives them thanks to the joins below.
    workers.emplace_back([&, thread] {
      const void* handle = handles[static_cast<size_t>(thread)];
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      int found = 0;
      figures[static_cast<size_t>(thread)] = nanosecondsPerCall([&](int) {
        // The result lives until the end of the call, so its destruction is timed along with the
        // look-up.
        const FFGLInstanceRegistry::Use use = registry.find(handle);
        if (use) ++found;
      });
      // Marks a thread whose look-ups all failed; reading the count also keeps the loop's result
      // in use.
      if (found == 0) figures[static_cast<size_t>(thread)] = -1.0;
    });
  }
  for (std::thread& worker : workers) worker.join();
  double sum = 0.0;
  for (double figure : figures) sum += figure;
  return sum / threads;
}

}  // namespace

bool printHandleCheckCost(const host::PluginLibrary& plugin) {
  auto instance = host::PluginInstance::create(plugin, host::Viewport{0, 0, 1, 1});
  if (!instance) {
    std::fprintf(stderr, "bench: %s failed to instantiate\n", plugin.path().c_str());
    return false;
  }
  void* const handle = instance->handle();
  uint32_t sink = 0;
  // The mask cycles through parameters 0 to 15, and the null-handle loop asks for the same ones,
  // so the two figures differ only by the handle.
  const double live = nanosecondsPerCall(
      [&](int index) { sink += plugin.call(FF_GET_PARAMETER, static_cast<uint32_t>(index & 15), handle).UIntValue; });
  const double rejected = nanosecondsPerCall(
      [&](int index) { sink += plugin.call(FF_GET_PARAMETER, static_cast<uint32_t>(index & 15), nullptr).UIntValue; });
  const FFGLContextIdentity current = ffglCurrentContext();
  const double context = nanosecondsPerCall([&](int) { sink += ffglIsCurrentContext(current) ? 1u : 0u; });

  std::printf("\nthe layer's checks per call, in ns of the calling thread's CPU time (best of 3 runs of %d calls):\n",
              callsPerFigure);
  std::printf("  plugMain code 9, live handle %.1f; null handle, refused before any look-up %.1f; difference %.1f\n",
              live, rejected, live - rejected);
  std::printf("  registry look-up alone, each thread its own instance:   1 thread   8 threads at once\n");
  // Each figure fills a registry of its own. 8 is the smallest count that still gives 8 threads an
  // instance each.
  for (const int count : {8, 64})
    std::printf("    %2d live instances %38.1f %19.1f\n", count, lookUpNanoseconds(count, 1),
                lookUpNanoseconds(count, 8));
  std::printf("  the check of the current GL context, once a frame (%s): %.1f\n",
              current.handle != nullptr ? "the instance's own" : "none current", context);
  answersKept = sink;  // the calls' answers are used, so none is left out
  return true;
}
