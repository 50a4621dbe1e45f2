#include "ReportJson.h"

#include <nlohmann/json.hpp>

namespace validator {

namespace {

const char* endingName(TestEnding ending) {
  switch (ending) {
    case TestEnding::Finished:
      return "finished";
    case TestEnding::ExitedBadly:
      return "exited-badly";
    case TestEnding::Crashed:
      return "crashed";
    case TestEnding::TimedOut:
      return "timed-out";
    default:
      return "not-started";
  }
}

nlohmann::json figuresJson(const Figures& figures) {
  nlohmann::json values = nlohmann::json::object();
  for (size_t i = 0; i < figureCount; ++i) {
    const auto figure = static_cast<Figure>(i);
    if (figures.has(figure)) values[figureKey(figure)] = figures.get(figure);
  }
  return values;
}

}  // namespace

std::string formatJsonReport(const ValidationReport& report, const ValidatorSettings& settings) {
  nlohmann::json document;
  document["plugin"] = settings.pluginPath;
  document["level"] = settings.level;
  document["seed"] = settings.seed;
  document["repeat"] = settings.repeat;
  document["quick"] = settings.quick;
  document["allowedGlChanges"] = settings.allowedGlChanges.entries();
  nlohmann::json tests = nlohmann::json::array();
  for (const TestResult& result : report.results) {
    const TestOutcome& outcome = result.outcome;
    nlohmann::json test;
    test["name"] = result.test->name;
    test["level"] = result.test->level;
    test["repetition"] = result.repetition;
    test["seed"] = result.seed;
    test["passed"] = outcome.passed();
    test["ending"] = endingName(outcome.ending);
    if (outcome.ending == TestEnding::Crashed) test["signal"] = outcome.signal;
    if (outcome.ending == TestEnding::ExitedBadly) test["exitStatus"] = outcome.exitStatus;
    test["seconds"] = outcome.seconds;
    test["timeLimitSeconds"] = outcome.timeLimitSeconds;
    test["lastStep"] = outcome.lastStep;
    test["problems"] = outcome.problems();
    test["notes"] = outcome.notes;
    test["figures"] = figuresJson(outcome.figures);
    // Plug-in and driver output may be any bytes: the dump below replaces what is not UTF-8.
    test["output"] = outcome.output;
    tests.push_back(test);
  }
  document["tests"] = tests;
  document["figures"] = figuresJson(report.figures);
  document["testsRun"] = report.results.size();
  document["passed"] = report.passed();
  document["failed"] = report.failed();
  if (!report.stoppedBecause.empty()) {
    document["stoppedBecause"] = report.stoppedBecause;
    document["notRun"] = report.testsNotRun;
  }
  document["seconds"] = report.seconds;
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace validator
