/*
 * Selects the tests of a run, launches them one after another and sums up the results.
 * selectTests() fixes the order, and runValidation() goes through it once per repetition, filling
 * a ValidationReport that exitStatusOf() turns into the process's status. While it runs, it keeps
 * a gate for plug-ins that gave no instance beforehand: once one test confirms this, later tests
 * are told not to run if they need an instance.
 */
#include "validator/Validation.h"

#include <algorithm>
#include <chrono>

#include "validator/TestRegistry.h"

namespace validator {

// A failed hostile-host test fails the run only in strict mode. Otherwise hostileHostFindings()
// counts it, so each failed result lands in exactly one of the two counts.
bool ValidationReport::failsRun(const TestResult& result) const {
  return result.outcome.status() == TestStatus::Failed && (strict || !result.isHostileHost());
}

int ValidationReport::passed() const {
  int count = 0;
  for (const TestResult& result : results) count += result.outcome.status() == TestStatus::Passed ? 1 : 0;
  return count;
}

int ValidationReport::failed() const {
  int count = 0;
  for (const TestResult& result : results) count += failsRun(result) ? 1 : 0;
  return count;
}

int ValidationReport::skipped() const {
  int count = 0;
  for (const TestResult& result : results) count += result.outcome.status() == TestStatus::Skipped ? 1 : 0;
  return count;
}

int ValidationReport::hostileHostFindings() const {
  int count = 0;
  for (const TestResult& result : results)
    count += result.outcome.status() == TestStatus::Failed && !failsRun(result) ? 1 : 0;
  return count;
}

int ValidationReport::environmentProblems() const {
  int count = 0;
  // Counted whatever the status, so such a result also appears among the skipped or the failed.
  for (const TestResult& result : results) count += result.outcome.environmentProblem.empty() ? 0 : 1;
  return count;
}

int ValidationReport::notRunForSharedCause() const {
  int count = 0;
  for (const TestResult& result : results) count += result.notRunForSharedCause ? 1 : 0;
  return count;
}

std::vector<std::string> ValidationReport::skippedAsTooSlow() const {
  std::vector<std::string> names;
  // Goes by result, not by test: a test skipped as too slow in three repetitions is listed three
  // times.
  for (const TestResult& result : results)
    if (result.outcome.status() == TestStatus::Skipped && result.outcome.skippedAsTooSlow)
      names.push_back(result.test->name);
  return names;
}

int ValidationReport::heavyTests() const {
  int count = 0;
  for (const TestResult& result : results) {
    // A heavy test notes how it was sized (WorkloadSizing.h), or was skipped as too slow.
    bool sized = result.outcome.skippedAsTooSlow;
    for (const std::string& note : result.outcome.notes) sized = sized || note.rfind("workload: ", 0) == 0;
    count += sized ? 1 : 0;
  }
  return count;
}

int exitStatusOf(const ValidationReport& report) {
  // Failures outrank environment problems, and a run without results is no success.
  if (report.results.empty() || report.failed() > 0) return 1;
  return report.environmentProblems() > 0 ? environmentStatus : 0;
}

platform::Result<std::vector<const TestCase*>> selectTests(const ValidatorSettings& settings) {
  std::vector<const TestCase*> selected;
  if (!settings.onlyTests.empty()) {
    // Tests asked for by name ignore the level, and a name given twice is selected twice. One
    // unknown name fails the whole selection.
    for (const std::string& name : settings.onlyTests) {
      const TestCase* test = findTest(name);
      if (test == nullptr)
        return platform::fail("no test is named '" + name + "' (tessaloquin validate --list shows them)");
      selected.push_back(test);
    }
  } else {
    for (const TestCase& test : allTests())
      if (test.level <= settings.level) selected.push_back(&test);
  }
  // Contract tests run first; being stable, the partition keeps the level order, or the order of
  // the names, within both groups.
  std::stable_partition(selected.begin(), selected.end(),
                        [](const TestCase* test) { return test->testClass == TestClass::Contract; });
  return selected;
}

ValidationReport runValidation(const ValidatorSettings& settings, const std::vector<const TestCase*>& tests,
                               TestLauncher& launcher, const std::function<void(const TestResult&)>& onResult,
                               const std::function<void(const TestCase&, double seconds)>& whileRunning,
                               const TestOutcome* loadFailure) {
  ValidationReport report;
  report.strict = settings.strict;
  const auto start = std::chrono::steady_clock::now();
  const int planned = settings.repeat * static_cast<int>(tests.size());
  const std::string cause = "the plug-in does not instantiate";
  // Closed at the start if an instance already failed before the run. It stays provisional until a
  // test of this run confirms it.
  bool gated = !settings.instanceFailure.empty();
  for (int repetition = 0; repetition < settings.repeat && report.stoppedBecause.empty(); ++repetition) {
    // With seed 100 and three repetitions, the tests run with 100, 101 and 102.
    const uint64_t seed = settings.seed + static_cast<uint64_t>(repetition);
    for (const TestCase* test : tests) {
      const double limit = settings.timeLimitSeconds.value_or(test->timeLimitSeconds);
      TestRequest request{.test = test, .seed = seed, .timeLimitSeconds = limit, .whileRunning = nullptr};
      if (whileRunning) request.whileRunning = [&whileRunning, test](double seconds) { whileRunning(*test, seconds); };
      // Until a test has shown the cause, each one launched is asked to say when it reaches the
      // gate; from then on, each gets the reason for not running instead.
      if (gated && report.sharedCauseShownBy.empty()) request.instanceGate.sayWhenReached = true;
      if (gated && !report.sharedCauseShownBy.empty())
        request.instanceGate.notRunReason =
            "not run: it needs an instance, and " + cause + " (" + report.sharedCauseShownBy + " shows it)";
      // With a load failure nothing is launched: the test takes a copy of that outcome, and the
      // copy's stopsRun decides below whether the run ends there.
      TestResult result{test, repetition, seed, loadFailure ? *loadFailure : launcher.launch(request)};
      if (loadFailure)
        result.outcome.failures.add(
            "the run's first test process (the one that learns the report's header) could not load the plug-in "
            "library, as shown above; no test can run without it");
      TestOutcome& outcome = result.outcome;
      const auto reached = outcome.facts.find("instanceGateReached");
      // A test that never reached the gate proves nothing either way, so the gate stays as it is
      // and the next test is asked.
      if (request.instanceGate.sayWhenReached && reached != outcome.facts.end()) {
        // Shown only when this test, too, got no instance (or ended in the
        // call): else the probe's finding was no lasting one, and the other
        // tests run.
        gated = reached->second == "gave none" ||
                (reached->second == "reached" && (outcome.ending != TestEnding::Finished || !outcome.finished));
        // The fact only carries the answer from the test process to this loop, so it is kept out
        // of the report.
        outcome.facts.erase(reached);
        if (gated) {
          report.sharedCause = cause;
          report.sharedCauseShownBy = test->name;
          outcome.failures.addFirst(cause + " (the run's first instance: " + settings.instanceFailure +
                                    "): the later tests that need an instance are not run");
        }
      }
      // A test that needs no instance runs despite the reason it was given, so only a skip with
      // exactly that reason counts. The check for empty keeps ungated tests, whose skip reason may
      // be empty too, from matching.
      result.notRunForSharedCause = !request.instanceGate.notRunReason.empty() &&
                                    outcome.skipReason == request.instanceGate.notRunReason;
      // The figures and the stop reason are read before the result is moved into the report; after
      // that, only results.back() holds it.
      report.figures.merge(result.outcome.figures);
      report.stoppedBecause = result.outcome.stopsRun;
      report.results.push_back(std::move(result));
      if (onResult) onResult(report.results.back());
      // Leaves the current repetition; the outer loop's condition then prevents the next one.
      if (!report.stoppedBecause.empty()) break;
    }
  }
  // Covers later repetitions as well: 10 tests repeated 3 times and stopped after 12 results leave
  // 18. Tests skipped at the gate have a result and are not counted here.
  report.testsNotRun = planned - static_cast<int>(report.results.size());
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return report;
}

}  // namespace validator
