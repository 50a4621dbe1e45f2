#include "validator/TestContext.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "CallSteps.h"
#include "validator/PluginDescription.h"

namespace validator {

namespace {

uint64_t splitMix(uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

}  // namespace

uint64_t testSeedFor(uint64_t runSeed, const std::string& testName) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a of the name
  for (unsigned char c : testName) hash = (hash ^ c) * 1099511628211ull;
  return splitMix(runSeed ^ hash);
}

TestContext::TestContext(const ValidatorSettings& settings, const std::string& testName, uint64_t seed,
                         ResultWriter& writer)
    : runSettings(settings), testSeed(seed), generator(testSeedFor(seed, testName)), writer(writer) {}

TestContext::~TestContext() = default;

void TestContext::step(const std::string& text) { writer.step(text); }

void TestContext::fail(const std::string& message) {
  ++failures;
  const ProblemTally::Place place = sentFailures.add(message);
  if (place.kept)
    writer.failure(message);
  else
    writer.failureAgain(place);
}

void TestContext::note(const std::string& message) { writer.note(message); }

void TestContext::skip(const std::string& reason) {
  writer.skip(reason);
  throw TestAbort();
}

void TestContext::skipAsTooSlow(const std::string& reason) {
  writer.skipAsTooSlow(reason);
  throw TestAbort();
}

void TestContext::beginCase(const std::string& name) {
  writer.beginCase(name);
  writer.step(name);
}

void TestContext::abort(const std::string& message) {
  fail(message);
  throw TestAbort();
}

void TestContext::ensureGl() {
  if (glContext) return;
  // Mesa's software rasterizer keeps memory per worker thread that grows while
  // uniforms change, which the memory check would lay at the plug-in's door:
  // let it draw on this thread unless the caller chose otherwise. Other
  // drivers ignore the variable. On Windows the launcher sets it for the
  // child's start (see harness/TestLauncherWindows.cpp).
  host::setGlDriverVariable("LP_NUM_THREADS", "0");
  // A busy X server may refuse a display or a context for a moment: one more try.
  std::string error;
  for (int attempt = 1; attempt <= 2 && !glContext; ++attempt) {
    if (attempt > 1) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    step(attempt == 1 ? "making a GL context" : "making a GL context, a second time");
    auto made = host::createGlContext(runSettings.backend);
    if (made)
      glContext = std::move(*made);
    else
      error = made.message();
  }
  if (!glContext) {
    writer.environmentProblem("no GL context could be made, twice: " + error);
    throw TestAbort();
  }
}

PluginSession& TestContext::plugin() {
  if (!session) {
    step("loading " + runSettings.pluginPath);
    // Every test needs the plug-in: the others would fail the same way. Said
    // before the load, so that a crash or hang in it (a library constructor
    // that never returns, a truncated file's SIGBUS) stops the run too.
    writer.stopRun("the plug-in library could not be loaded");
    auto loaded = host::PluginLibrary::load(runSettings.pluginPath);
    if (!loaded) abort(loaded.message());
    std::unique_ptr<host::PluginLibrary> library = std::move(*loaded);
    writer.stopRun("");
    callSteps = std::make_unique<CallSteps>(writer);
    library->observeCalls(callSteps.get());
    session = std::make_unique<PluginSession>(std::move(library), testFigures);
    const InstanceGate& gate = runSettings.instanceGate;
    if (gate.sayWhenReached)
      session->watchFirstInstantiation(
          [this] { writer.fact("instanceGateReached", "reached"); },
          [this](bool gaveOne) { writer.fact("instanceGateReached", gaveOne ? "gave one" : "gave none"); });
    else if (!gate.notRunReason.empty())
      session->watchFirstInstantiation([this, reason = gate.notRunReason] { skip(reason); }, nullptr);
  }
  return *session;
}

std::unique_ptr<HostFrame> TestContext::makeFrame(int width, int height, host::PixelFormat format) {
  ensureGl();
  return makeFrameWithInputs(width, height, format, plugin().description().minInputs, InputPictures());
}

std::unique_ptr<HostFrame> TestContext::makeFrameWithInputs(int width, int height, host::PixelFormat format,
                                                            uint32_t inputCount, const InputPictures& pictures) {
  ensureGl();
  auto frame = HostFrame::create(width, height, format, inputCount, pictures);
  if (!frame) abort("the validator cannot make its framebuffer: " + frame.message());
  return std::move(frame).value();
}

std::string TestContext::callLeftByException() const {
  return callSteps ? callSteps->callLeftByException() : std::string();
}

void TestContext::finish() { writer.figures(testFigures); }

}  // namespace validator
