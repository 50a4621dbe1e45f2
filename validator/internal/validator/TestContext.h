// What a test body works with in its child process: the settings, a random
// source seeded for this test, failure and progress reporting, the figures,
// and the plug-in and GL context, made on first use.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/GlContext.h"
#include "validator/Figures.h"
#include "validator/HostFrame.h"
#include "validator/PluginSession.h"
#include "validator/ResultChannel.h"
#include "validator/ValidatorSettings.h"

namespace validator {

// Thrown by TestContext::abort to leave a test body that cannot go on.
class TestAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "test aborted"; }
};

class CallSteps;

class TestContext {
 public:
  TestContext(const ValidatorSettings& settings, const std::string& testName, uint64_t seed, ResultWriter& writer);
  ~TestContext();
  TestContext(const TestContext&) = delete;
  TestContext& operator=(const TestContext&) = delete;

  const ValidatorSettings& settings() const { return runSettings; }
  Workload workload() const { return runSettings.workload(); }
  uint64_t seed() const { return testSeed; }
  // Seeded from the run's seed and the test's name: the same seed gives the same choices.
  std::mt19937_64& random() { return generator; }

  // What the test does next; the parent shows the last one if the child crashes or hangs.
  void step(const std::string& text);
  // Records a failure; the test goes on. Each is counted; the first few of a
  // kind are sent in full (ProblemTally).
  void fail(const std::string& message);
  void note(const std::string& message);
  // Records a failure and leaves the test body.
  [[noreturn]] void abort(const std::string& message);
  void require(bool condition, const std::string& message) {
    if (!condition) abort(message);
  }
  int failureCount() const { return failures; }
  // Ends the test as skipped: it does not apply to this plug-in (`reason` says why).
  [[noreturn]] void skip(const std::string& reason);
  // Ends a heavy test as skipped because its workload does not fit its budget.
  [[noreturn]] void skipAsTooSlow(const std::string& reason);
  // The cases this test tries, in order; beginCase marks each as it starts.
  void planCases(const std::vector<std::string>& cases) { writer.plan(cases); }
  void beginCase(const std::string& name);
  // A fact for the run's report (the GL renderer, the plug-in's identity).
  void fact(const std::string& key, const std::string& value) { writer.fact(key, value); }

  Figures& figures() { return testFigures; }

  // The GL context, current on this thread. When none can be made, once more;
  // then the test ends as the environment's problem, not the plug-in's.
  void ensureGl();
  // The plug-in under test, loaded on first use.
  PluginSession& plugin();
  // A host framebuffer with the plug-in's minimum number of input textures.
  std::unique_ptr<HostFrame> makeFrame(int width, int height, host::PixelFormat format = host::PixelFormat::Rgba8);
  // A host framebuffer with `inputCount` input textures that look as `pictures` says.
  std::unique_ptr<HostFrame> makeFrameWithInputs(int width, int height, host::PixelFormat format, uint32_t inputCount,
                                                 const InputPictures& pictures);

  // The plug-in call an exception came out of, described; empty when every
  // call returned (the exception was the validator's own).
  std::string callLeftByException() const;

  // Sends the figures and the closing summary; called once by the runner.
  void finish();

 private:
  const ValidatorSettings& runSettings;
  uint64_t testSeed;
  std::mt19937_64 generator;
  ResultWriter& writer;
  int failures = 0;
  ProblemTally sentFailures;
  Figures testFigures;
  std::unique_ptr<host::GlContext> glContext;
  std::unique_ptr<CallSteps> callSteps;  // every call of the session's library, told as a step
  std::unique_ptr<PluginSession> session;
};

// Derives a test's seed: stable for a run seed and a test name.
uint64_t testSeedFor(uint64_t runSeed, const std::string& testName);

}  // namespace validator
