// Runs one test in a process of its own, so that a crash or a hang is that
// test's failure and the run goes on. POSIX systems fork; Windows starts the
// same executable again with a hidden argument, and sends it the test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "validator/TestCase.h"
#include "validator/TestOutcome.h"
#include "validator/ValidatorSettings.h"

namespace validator {

struct TestRequest {
  const TestCase* test;
  uint64_t seed;
  double timeLimitSeconds;
  // Called about once a second while the test runs, with the seconds since it started.
  std::function<void(double seconds)> whileRunning;
  // Given to the test process as its settings' instanceGate.
  InstanceGate instanceGate{};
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

// Call first in main() of a program that launches tests: when this process is
// a test process the launcher started afresh, runs that test and never
// returns; otherwise (and always where the launcher forks) returns at once.
void runAsTestChildIfAsked(int argc, char** argv);

}  // namespace validator
