// Runs one test in a process of its own, so that a crash or a hang is that
// test's failure and the run goes on. POSIX systems fork; a Windows build would
// start the same executable with a hidden argument naming the test.
#pragma once

#include <cstdint>
#include <memory>

#include "TestCase.h"
#include "TestOutcome.h"
#include "ValidatorSettings.h"

namespace validator {

struct TestRequest {
  const TestCase* test;
  uint64_t seed;
  double timeLimitSeconds;
};

class TestLauncher {
 public:
  virtual ~TestLauncher() = default;
  // Runs the test to its end, its crash or its time limit (then kills it).
  virtual TestOutcome launch(const TestRequest& request) = 0;
};

// The launcher of this platform. The settings must outlive it. The calling
// process must not have made a GL context: each child makes its own.
std::unique_ptr<TestLauncher> makeTestLauncher(const ValidatorSettings& settings);

}  // namespace validator
