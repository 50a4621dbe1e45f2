// Level 5: many live instances with their own clocks, a long run watched for
// memory growth, and heap allocations counted inside every frame.
#include <GL/glew.h>

#include <algorithm>
#include <numeric>

#include "FunctionCodes.h"
#include "GlCallChecker.h"
#include "HostCalls.h"
#include "WorkloadSizing.h"
#include "platform/ResidentMemory.h"
#include "validator/AllocationWatch.h"
#include "validator/HostileValues.h"
#include "validator/MemoryTrend.h"
#include "validator/SanitizerBuild.h"
#include "validator/TestContext.h"
#include "validator/TestRegistry.h"

namespace validator {

namespace {

// Resident memory a long run may gain after its warm-up: driver caches and
// allocator slack, not a leak of a few bytes a frame (100,000 frames of 24
// bytes would be 2.4 MB).
constexpr long long memoryGrowthLimitBytes = 1024 * 1024;
// The samples after the warm-up fall into this many consecutive segments;
// each segment's median stands for it, so that one sample's swing moves nothing.
constexpr int memorySegments = 8;

// One instance's part of the interleaved run, kept so that it can be replayed alone.
struct ScriptStep {
  int parameter;  // -1: no parameter change before this frame
  uint32_t value;
  double time;
};

struct Lane {
  void* instance = nullptr;
  std::unique_ptr<HostFrame> frame;
  std::vector<uint32_t> initialValues;
  std::vector<ScriptStep> script;
};

void setValues(TestContext& context, void* instance, const std::vector<uint32_t>& values) {
  PluginSession& plugin = context.plugin();
  for (const ParameterDescription& param : plugin.description().parameters)
    if (takesFloatValues(param.type)) plugin.setParameterBits(instance, param.index, values[param.index]);
}

// Returns false when the draw did not succeed.
bool play(TestContext& context, void* instance, const HostFrame& frame, const ScriptStep& step) {
  PluginSession& plugin = context.plugin();
  if (step.parameter >= 0) plugin.setParameterBits(instance, static_cast<uint32_t>(step.parameter), step.value);
  plugin.setTime(instance, step.time);
  frame.bind();
  return plugin.draw(instance, frame.record()) == FF_SUCCESS;
}

// One lane's values and frames again on an instance of its own; its picture.
std::vector<uint8_t> replayAlone(TestContext& context, const Lane& lane, const std::string& what) {
  context.step("replaying " + what);
  auto frame = context.makeFrame(16, 16);
  void* alone = requireInstance(context, viewportOf(*frame));
  setValues(context, alone, lane.initialValues);
  for (const ScriptStep& step : lane.script) play(context, alone, *frame, step);
  std::vector<uint8_t> picture = frame->target().readRgba8();
  deinstantiate(context, alone);
  return picture;
}

void interleavedInstances(TestContext& context) {
  PluginSession& plugin = context.plugin();
  const PluginDescription& description = plugin.description();
  const Workload workload = context.workload();
  // A round draws every instance once, and its replay once more.
  int rounds = 0;
  {
    auto frame = context.makeFrame(16, 16);
    void* probe = requireInstance(context, viewportOf(*frame));
    double clock = 0;
    rounds = sizeToBudget(
        context, {"rounds", workload.interleavedRounds, 2},
        [&] {
          play(context, probe, *frame, ScriptStep{-1, 0, clock += 1.0 / 60});
        },
        2.0 * workload.interleavedInstances);
    deinstantiate(context, probe);
  }
  std::vector<Lane> lanes(static_cast<size_t>(workload.interleavedInstances));
  for (size_t i = 0; i < lanes.size(); ++i) {
    Lane& lane = lanes[i];
    lane.frame = context.makeFrame(16, 16);
    lane.instance = requireInstance(context, viewportOf(*lane.frame));
    lane.initialValues = setRandomNominalValues(context, lane.instance);
  }
  // Each instance has its own clock: its own start and its own frame rate.
  std::vector<double> clocks(lanes.size());
  std::vector<double> rates(lanes.size());
  for (size_t i = 0; i < lanes.size(); ++i) {
    clocks[i] = std::uniform_real_distribution<double>(0.0, 1000.0)(context.random());
    rates[i] = 1.0 / std::uniform_real_distribution<double>(24.0, 144.0)(context.random());
  }

  std::vector<size_t> order(lanes.size());
  std::iota(order.begin(), order.end(), 0);
  int failedDraws = 0;
  int glErrors = 0;
  for (int round = 1; round <= rounds; ++round) {
    context.step("interleaved round " + std::to_string(round) + " of " + std::to_string(rounds) + " over " +
                 std::to_string(lanes.size()) + " instances");
    std::shuffle(order.begin(), order.end(), context.random());
    for (size_t i : order) {
      ScriptStep step{-1, 0, clocks[i] += rates[i]};
      if (!description.parameters.empty() && context.random()() % 4 == 0) {
        const ParameterDescription& param = description.parameters[context.random()() % description.parameters.size()];
        if (takesFloatValues(param.type)) {
          step.parameter = static_cast<int>(param.index);
          step.value = randomNominalBits(context.random(), param);
        }
      }
      lanes[i].script.push_back(step);
      if (!play(context, lanes[i].instance, *lanes[i].frame, step)) ++failedDraws;
      glErrors += static_cast<int>(takeGlErrors().size());
    }
  }
  context.figures().add(Figure::GlErrors, glErrors);
  if (failedDraws > 0) context.fail(std::to_string(failedDraws) + " interleaved frames answered FF_FAIL");
  if (glErrors > 0) context.fail("the interleaved frames left " + std::to_string(glErrors) + " GL errors");

  // Each instance again, alone, with the same values and clock: the same picture.
  const bool claimsHostTime = plugin.library().call(FF_GET_PLUGIN_CAPS, FF_CAP_SET_TIME).UIntValue == FF_SUPPORTED;
  for (size_t i = 0; i < lanes.size(); ++i) {
    const Lane& lane = lanes[i];
    const std::string which = "instance " + std::to_string(i + 1) + " of " + std::to_string(lanes.size());
    const std::vector<uint8_t> interleaved = lane.frame->target().readRgba8();
    const std::vector<uint8_t> alone = replayAlone(context, lane, which + ", alone");
    if (alone == interleaved) continue;
    // A second lone replay tells other instances' state from a clock or a
    // random source of the plug-in's own: the lone replays differ too.
    const bool lonesDiffer = replayAlone(context, lane, which + ", alone a second time") != alone;
    const std::string found = which + "'s picture after " + std::to_string(lane.script.size()) +
                              " interleaved frames differs from the same values and host times drawn by one instance "
                              "alone";
    if (!lonesDiffer)
      context.fail(found + ", and two lone replays agree: instances share state");
    else if (claimsHostTime)
      context.fail(found +
                   ", and two lone replays differ from each other too: its picture follows something besides "
                   "its values and the host time it is given (a wall clock, a random source) while it claims "
                   "host time (capability 5), not other instances");
    else
      context.note(found +
                   ", and so do two lone replays: it does not claim host time (capability 5), so a clock of its "
                   "own is its right, and instance independence is not judged from its pictures");
  }
  std::shuffle(order.begin(), order.end(), context.random());
  for (size_t i : order) deinstantiate(context, lanes[i].instance);
}

void longRun(TestContext& context) {
  PluginSession& plugin = context.plugin();
  const Workload workload = context.workload();
  auto frame = context.makeFrame(8, 8);
  void* instance = requireInstance(context, viewportOf(*frame));
  int measured = 0;
  const int frames = sizeToBudget(context, {"frames", workload.longRunFrames, 100}, [&] {
    plugin.setTime(instance, ++measured / 60.0);
    frame->bind();
    plugin.draw(instance, frame->record());
  });
  // Resident memory read often enough for a warm-up and a trend of many
  // samples: at least 40 of them.
  const int every = std::max(1, std::min(workload.longRunSampleEvery, frames / 40));
  const int warmUp = std::max(every, (frames / 10) / every * every);
  std::vector<MemorySample> samples;
  int failedDraws = 0;
  for (int number = 1; number <= frames; ++number) {
    plugin.setTime(instance, (measured + number) / 60.0);
    frame->bind();
    if (plugin.draw(instance, frame->record()) != FF_SUCCESS) ++failedDraws;
    if (number % every != 0) continue;
    glFinish();  // let the driver's queue drain, so that memory reads steady
    const long long resident = platform::residentBytes();
    if (number >= warmUp) samples.push_back({number, resident});
    context.step("long run: frame " + std::to_string(number) + " of " + std::to_string(frames) + " at 8x8, resident " +
                 std::to_string(resident / 1024) + " KiB");
  }
  const int glErrors = static_cast<int>(takeGlErrors().size());
  context.figures().add(Figure::GlErrors, glErrors);
  if (failedDraws > 0)
    context.fail(std::to_string(failedDraws) + " of " + std::to_string(frames) + " frames answered FF_FAIL");
  if (glErrors > 0) context.fail("the long run left GL errors in the queue");
  deinstantiate(context, instance);
  const bool readable = std::all_of(samples.begin(), samples.end(), [](const MemorySample& s) { return s.bytes > 0; });
  context.require(readable && samples.size() >= 2, "resident memory cannot be read (/proc/self/statm)");

  const MemoryTrend trend = memoryTrend(samples, memorySegments);
  context.note("resident memory after a warm-up of " + std::to_string(warmUp) + " frames, " +
               std::to_string(samples.size()) + " samples: " + describeTrend(trend));
  if (builtWithAddressSanitizer || runningUnderValgrind() || platform::runningUnderWine()) {
    // A sanitizer keeps freed blocks in quarantine and valgrind grows its own
    // translations and shadow memory: resident memory says nothing about the
    // plug-in there, and their leak checks look at the heap instead. Under
    // wine it is the Linux process's, driver included (see runningUnderWine);
    // the plug-in's own allocations in frames are counted by frame-allocations.
    context.note("resident memory is not judged under a sanitizer, valgrind or wine");
    return;
  }
  context.figures().add(Figure::MemoryGrowthBytes, static_cast<double>(trend.growth));
  // FFGL: hosts keep instances for days, so steady growth a frame is a leak;
  // one step (a cache filled once) or swings between samples are not.
  if (trend.kind == MemoryTrend::Kind::Steady && trend.growth > memoryGrowthLimitBytes)
    context.fail("resident memory grew steadily: " + describeTrend(trend) + "; more than " +
                 std::to_string(memoryGrowthLimitBytes / 1024) + " KiB over the run is a leak");
}

void frameAllocations(TestContext& context) {
  PluginSession& plugin = context.plugin();
  const PluginDescription& description = plugin.description();
  auto frame = context.makeFrame(8, 8);
  context.step("preparing the heap hook");
  if (const platform::Result<> prepared = AllocationWatch::prepare(context.settings().pluginPath); !prepared)
    context.abort("allocations cannot be counted: " + prepared.message());
  void* instance = requireInstance(context, viewportOf(*frame));
  int measured = 0;
  const int frames = sizeToBudget(context, {"frames", context.workload().allocationFrames, 10}, [&] {
    plugin.setTime(instance, ++measured / 60.0);
    frame->bind();
    plugin.draw(instance, frame->record());
  });
  context.step("counting heap allocations in " + std::to_string(frames) + " frames");
  for (int number = 1; number <= frames; ++number) {
    // A host changes values and time between frames; only the frame is watched.
    if (!description.parameters.empty()) {
      const ParameterDescription& param = description.parameters[context.random()() % description.parameters.size()];
      if (takesFloatValues(param.type))
        plugin.setParameterBits(instance, param.index, randomNominalBits(context.random(), param));
    }
    plugin.setTime(instance, (measured + number) / 60.0);
    frame->bind();
    AllocationWatch::arm();
    plugin.draw(instance, frame->record());
    AllocationWatch::disarm();
  }
  const AllocationCounts counts = AllocationWatch::counts();
  deinstantiate(context, instance);

  context.figures().add(Figure::PluginFrameAllocations, static_cast<double>(counts.plugin));
  if (counts.othersCounted) {
    context.figures().add(Figure::DriverFrameAllocations, static_cast<double>(counts.other));
    context.note(std::to_string(counts.other) + " allocations by the GL driver and other libraries and " +
                 std::to_string(counts.validator) + " by the validator in " + std::to_string(frames) + " frames");
  }
  if (counts.plugin > 0)
    context.fail("the plug-in's own code allocated on the heap " + std::to_string(counts.plugin) + " times in " +
                 std::to_string(frames) + " frames (" + describeCall(FF_PROCESS_OPENGL) + "); the first came from " +
                 counts.firstPluginCaller + " (addr2line -f -C -e <library> <offset> names the function)");
}

}  // namespace

void addStressTests(std::vector<TestCase>& tests) {
  tests.push_back({.name = "stress.interleaved-instances",
                   .level = 5,
                   .summary = "16 live instances drawn interleaved, each with its own clock",
                   .rule = "FFGL: hosts run many instances, each with its own clock (code 20)",
                   .timeLimitSeconds = 300,
                   .body = interleavedInstances});
  tests.push_back(
      {.name = "stress.long-run",
       .level = 5,
       .summary =
           "100,000 frames at 8x8 (or what fits the budget) with resident memory's trend watched for steady growth",
       .rule = "FFGL: hosts keep instances for days; no steady growth a frame (one step or swings are none)",
       .timeLimitSeconds = 900,
       .body = longRun});
  // FFGL does not forbid a heap allocation in a frame: worth knowing, a finding.
  tests.push_back({.name = "stress.frame-allocations",
                   .level = 5,
                   .summary = "heap allocations by the plug-in's own code in a frame (a finding)",
                   .rule = "FFGL does not forbid heap allocation in a frame",
                   .timeLimitSeconds = 120,
                   .body = frameAllocations,
                   .testClass = TestClass::Finding});
}

}  // namespace validator
