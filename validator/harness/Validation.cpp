#include "Validation.h"

#include <chrono>

#include "TestRegistry.h"

namespace validator {

int ValidationReport::passed() const {
  int count = 0;
  for (const TestResult& result : results) count += result.outcome.passed() ? 1 : 0;
  return count;
}

int ValidationReport::failed() const { return static_cast<int>(results.size()) - passed(); }

bool selectTests(const ValidatorSettings& settings, std::vector<const TestCase*>& selected, std::string& error) {
  selected.clear();
  if (!settings.onlyTests.empty()) {
    for (const std::string& name : settings.onlyTests) {
      const TestCase* test = findTest(name);
      if (test == nullptr) {
        error = "no test is named '" + name + "' (tessaloquin validate --list shows them)";
        return false;
      }
      selected.push_back(test);
    }
    return true;
  }
  for (const TestCase& test : allTests())
    if (test.level <= settings.level) selected.push_back(&test);
  return true;
}

ValidationReport runValidation(const ValidatorSettings& settings, const std::vector<const TestCase*>& tests,
                               TestLauncher& launcher, const std::function<void(const TestResult&)>& onResult) {
  ValidationReport report;
  const auto start = std::chrono::steady_clock::now();
  const int planned = settings.repeat * static_cast<int>(tests.size());
  for (int repetition = 0; repetition < settings.repeat && report.stoppedBecause.empty(); ++repetition) {
    const uint64_t seed = settings.seed + static_cast<uint64_t>(repetition);
    for (const TestCase* test : tests) {
      const double limit = settings.timeLimitSeconds.value_or(test->timeLimitSeconds);
      TestResult result{test, repetition, seed, launcher.launch(TestRequest{test, seed, limit})};
      report.figures.merge(result.outcome.figures);
      report.stoppedBecause = result.outcome.stopsRun;
      report.results.push_back(std::move(result));
      if (onResult) onResult(report.results.back());
      if (!report.stoppedBecause.empty()) break;
    }
  }
  report.testsNotRun = planned - static_cast<int>(report.results.size());
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return report;
}

}  // namespace validator
