// What a test body works with in its child process: the settings, a random
// source seeded for this test, failure and progress reporting, the figures,
// and the plug-in and GL context, made on first use.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <random>
#include <string>

#include "Figures.h"
#include "GlContext.h"
#include "HostFrame.h"
#include "PluginSession.h"
#include "ResultChannel.h"
#include "ValidatorSettings.h"

namespace validator {

// Thrown by TestContext::abort to leave a test body that cannot go on.
class TestAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "test aborted"; }
};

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
  // Records a failure; the test goes on. Only the first few are sent in full.
  void fail(const std::string& message);
  void note(const std::string& message);
  // Records a failure and leaves the test body.
  [[noreturn]] void abort(const std::string& message);
  void require(bool condition, const std::string& message) {
    if (!condition) abort(message);
  }
  int failureCount() const { return failures; }

  Figures& figures() { return testFigures; }

  // The GL context, current on this thread; the test is aborted when none can be made.
  void ensureGl();
  // The plug-in under test, loaded on first use.
  PluginSession& plugin();
  // A host framebuffer with the plug-in's minimum number of input textures.
  std::unique_ptr<HostFrame> makeFrame(int width, int height, host::PixelFormat format = host::PixelFormat::Rgba8);

  // Sends the figures and the closing summary; called once by the runner.
  void finish();

 private:
  const ValidatorSettings& runSettings;
  uint64_t testSeed;
  std::mt19937_64 generator;
  ResultWriter& writer;
  int failures = 0;
  Figures testFigures;
  std::unique_ptr<host::GlContext> glContext;
  std::unique_ptr<PluginSession> session;
};

// Derives a test's seed: stable for a run seed and a test name.
uint64_t testSeedFor(uint64_t runSeed, const std::string& testName);

}  // namespace validator
