// A whole validation run: the tests a level selects, each in its own process
// and with its own seed, and the figures over all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "validator/Figures.h"
#include "validator/TestCase.h"
#include "validator/TestLauncher.h"
#include "validator/TestOutcome.h"
#include "validator/ValidatorSettings.h"

namespace validator {

struct TestResult {
  const TestCase* test;
  int repetition;  // 0-based
  uint64_t seed;   // the run's seed for this repetition: --seed with it reproduces it
  TestOutcome outcome;
  // Skipped, not run, because of the run's shared cause (ValidationReport::sharedCause).
  bool notRunForSharedCause = false;

  // Hostile-host checks and findings: both fail the run only in strict mode.
  bool isHostileHost() const { return test->testClass != TestClass::Contract; }
};

struct ValidationReport {
  std::vector<TestResult> results;
  Figures figures;
  double seconds = 0.0;
  std::string stoppedBecause;  // when the run stopped before its last test: why
  int testsNotRun = 0;
  // When the tests that need an instance were not run because the plug-in
  // gives none: that cause, and the test that showed it (it ran and failed).
  std::string sharedCause;
  std::string sharedCauseShownBy;
  bool strict = false;  // hostile-host findings fail the run too
  // What the reports say of the run beyond its results: the tool's version,
  // and the facts of RunEnvironment (GL driver, plug-in identity and file).
  std::string toolVersion;
  std::map<std::string, std::string> facts;
  std::string environmentProblem;  // what the probe could not learn, and why

  // A failed test fails the run when it checks the contract, or in strict mode.
  bool failsRun(const TestResult& result) const;
  int passed() const;
  // The tests that fail the run.
  int failed() const;
  int skipped() const;
  // Failed hostile-host tests that do not fail the run (without strict mode).
  int hostileHostFindings() const;
  // Skipped tests that the environment kept from running.
  int environmentProblems() const;
  // Skipped tests that the shared cause kept from running.
  int notRunForSharedCause() const;
  // The heavy tests (those sized to a time budget) skipped as too slow for it,
  // by name, and how many heavy tests there were in all.
  std::vector<std::string> skippedAsTooSlow() const;
  int heavyTests() const;
  bool allPassed() const { return !results.empty() && failed() == 0 && environmentProblems() == 0; }
};

// Exit status of a run: 0 when every test passed or was skipped as not
// applying, 1 when a test failed the run, 3 when none did but the
// environment kept a test from running.
constexpr int environmentStatus = 3;
int exitStatusOf(const ValidationReport& report);

// Every test up to the settings' level, or only the named ones; the contract
// tests first, then the hostile-host ones. A failure saying so for a name
// that is no test.
platform::Result<std::vector<const TestCase*>> selectTests(const ValidatorSettings& settings);

// Runs the selected tests in order, each repetition with seed + repetition;
// `onResult` hears of each result as it comes, `whileRunning` about once a
// second of the test that runs and for how long. A test whose outcome says no
// later test can run (the plug-in does not load) ends the run. When the
// settings say the plug-in gives no instance, the first test that asks for
// one runs and shows it; each later one is skipped as not run at its first
// instantiation. With `loadFailure` (the probe's process could not load the
// plug-in) the first test's result is that outcome, and the run ends there
// without loading the plug-in again.
ValidationReport runValidation(const ValidatorSettings& settings, const std::vector<const TestCase*>& tests,
                               TestLauncher& launcher, const std::function<void(const TestResult&)>& onResult,
                               const std::function<void(const TestCase&, double seconds)>& whileRunning = nullptr,
                               const TestOutcome* loadFailure = nullptr);

}  // namespace validator
