// A whole validation run: the tests a level selects, each in its own process
// and with its own seed, and the figures over all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Figures.h"
#include "TestCase.h"
#include "TestLauncher.h"
#include "TestOutcome.h"
#include "ValidatorSettings.h"

namespace validator {

struct TestResult {
  const TestCase* test;
  int repetition;  // 0-based
  uint64_t seed;   // the run's seed for this repetition: --seed with it reproduces it
  TestOutcome outcome;
};

struct ValidationReport {
  std::vector<TestResult> results;
  Figures figures;
  double seconds = 0.0;
  std::string stoppedBecause;  // when the run stopped before its last test: why
  int testsNotRun = 0;

  int passed() const;
  int failed() const;
  bool allPassed() const { return !results.empty() && failed() == 0; }
};

// Every test up to the settings' level, or only the named ones. False and a
// reason in `error` for a name that is no test.
bool selectTests(const ValidatorSettings& settings, std::vector<const TestCase*>& selected, std::string& error);

// Runs the selected tests in order, each repetition with seed + repetition;
// `onResult` hears of each result as it comes. A test whose outcome says no
// later test can run (the plug-in does not load) ends the run.
ValidationReport runValidation(const ValidatorSettings& settings, const std::vector<const TestCase*>& tests,
                               TestLauncher& launcher, const std::function<void(const TestResult&)>& onResult);

}  // namespace validator
