/*
 * Builds the JSON document of a validation run and returns it as text. formatJsonReport writes the
 * settings, the facts and the summary, and calls testJson for each result; figuresJson serves both
 * the single test and the whole run. Facts and reasons that are missing become null, so their keys
 * are still there to read, while a figure that was not measured is left out. The text is made in
 * one step at the end, where bytes that are not UTF-8 are replaced.
 */
#include "validator/ReportJson.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "validator/ReportText.h"
#include "validator/TestCase.h"

namespace validator {

namespace {

// The layout of the document; docs/VALIDATE-REPORT.md describes this version.
constexpr int schemaVersion = 1;

// These words are part of the document's layout, and readers match on them. An ending without a
// case of its own reads "not-started".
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

// Whatever is neither passed nor skipped counts as failed, so a new status would show up as a
// failure until it gets a case here.
const char* statusName(TestStatus status) {
  switch (status) {
    case TestStatus::Passed:
      return "passed";
    case TestStatus::Skipped:
      return "skipped";
    default:
      return "failed";
  }
}

nlohmann::json figuresJson(const Figures& figures) {
  // Starts as an object because a default json value is null: without figures the result is {}.
  nlohmann::json values = nlohmann::json::object();
  for (size_t i = 0; i < figureCount; ++i) {
    const auto figure = static_cast<Figure>(i);
    // A missing key means not measured, which a reader can tell from a measured 0.
    if (!figures.has(figure)) continue;
    const double value = figures.get(figure);
    // Counts are kept as double, and JSON would show one as 3.0; rounding to an integer writes 3.
    if (figureIsWhole(figure))
      values[figureKey(figure)] = static_cast<int64_t>(std::llround(value));
    else
      values[figureKey(figure)] = value;
  }
  return values;
}

// A fact as text, or null when the run could not learn it.
nlohmann::json factJson(const ValidationReport& report, const char* key) {
  const auto found = report.facts.find(key);
  // A fact that is there but empty stays an empty string; only a missing one is null.
  return found == report.facts.end() ? nlohmann::json() : nlohmann::json(found->second);
}

nlohmann::json pluginJson(const ValidationReport& report, const ValidatorSettings& settings) {
  nlohmann::json plugin;
  plugin["path"] = settings.pluginPath;
  plugin["name"] = factJson(report, "pluginName");
  plugin["id"] = factJson(report, "pluginId");
  plugin["apiVersion"] = factJson(report, "pluginApiVersion");
  plugin["version"] = factJson(report, "pluginVersion");
  const auto type = report.facts.find("pluginType");
  // Facts are text, but type and file size are written as numbers. std::stoul and std::stoull
  // throw on text that does not start with a number, so both facts must be stored as decimal
  // digits.
  plugin["type"] = type == report.facts.end() ? nlohmann::json() : nlohmann::json(std::stoul(type->second));
  const auto size = report.facts.find("pluginFileSize");
  // unsigned long has 32 bits on Windows, so a size is read as unsigned long long.
  plugin["fileSize"] = size == report.facts.end() ? nlohmann::json() : nlohmann::json(std::stoull(size->second));
  plugin["sha256"] = factJson(report, "pluginSha256");
  return plugin;
}

// Expects result.test to point to the test's description, which gives the name, level, class and
// rule; the rest comes from the outcome.
nlohmann::json testJson(const TestResult& result, const ValidationReport& report, const ValidatorSettings& settings) {
  const TestOutcome& outcome = result.outcome;
  nlohmann::json test;
  test["name"] = result.test->name;
  test["level"] = result.test->level;
  test["class"] = testClassName(result.test->testClass);
  const std::string rule = ruleSourceOf(*result.test);
  test["rule"] = rule.empty() ? nlohmann::json() : nlohmann::json(rule);
  test["repetition"] = result.repetition;
  test["seed"] = result.seed;
  test["status"] = statusName(outcome.status());
  // Kept apart from the status: a test can have failed and still not fail the run, as a finding
  // does without --strict.
  test["failsRun"] = report.failsRun(result);
  test["skipReason"] = outcome.status() == TestStatus::Skipped ? nlohmann::json(outcome.skippedBecause())
                                                               : nlohmann::json();
  test["ending"] = endingName(outcome.ending);
  // The signal and the exit status appear only with the ending they belong to; otherwise their
  // keys are absent, not null.
  if (outcome.ending == TestEnding::Crashed) test["signal"] = outcome.signal;
  if (outcome.ending == TestEnding::ExitedBadly) test["exitStatus"] = outcome.exitStatus;
  test["seconds"] = outcome.seconds;
  test["timeLimitSeconds"] = outcome.timeLimitSeconds;
  test["lastStep"] = outcome.lastStep;
  // A braced list whose items are all pairs starting with a string becomes a JSON object, here
  // with three keys; without a last call the value is null.
  test["lastCall"] = outcome.lastCall.empty() ? nlohmann::json()
                                              : nlohmann::json{{"call", outcome.lastCall},
                                                               {"returned", outcome.lastCallReturned},
                                                               {"ofStep", outcome.callsInStep}};
  test["problems"] = outcome.problems();
  // Made as an array from the start, so a test without failures has [] here and not null.
  nlohmann::json kinds = nlohmann::json::array();
  for (const ProblemTally::Kind& kind : outcome.failures.kinds()) {
    nlohmann::json examples = nlohmann::json::array();
    for (const ProblemTally::Example& example : kind.examples)
      examples.push_back({{"text", example.text}, {"count", example.count}});
    // The count can be higher than its examples add up to, because only a limited number of
    // different texts is kept.
    kinds.push_back({{"kind", kind.key}, {"count", kind.count}, {"examples", examples}});
  }
  test["failureKinds"] = kinds;
  // Includes messages of kinds that were no longer kept, so it can exceed the sum of the counts in
  // failureKinds.
  test["failureCount"] = outcome.failures.total();
  test["notes"] = outcome.notes;
  // Only a failed test carries the command that repeats it.
  test["reproduce"] = outcome.status() == TestStatus::Failed ? nlohmann::json(reproduceCommand(result, settings))
                                                             : nlohmann::json();
  test["figures"] = figuresJson(outcome.figures);
  // Plug-in and driver output may be any bytes: the dump below replaces what is not UTF-8.
  test["output"] = outcome.output;
  return test;
}

}  // namespace

// The json type sorts its keys, so the order of the assignments below does not show in the text.
std::string formatJsonReport(const ValidationReport& report, const ValidatorSettings& settings) {
  nlohmann::json document;
  document["schemaVersion"] = schemaVersion;
  document["tool"] = {{"name", "tessaloquin"}, {"version", report.toolVersion}};
  document["gl"] = {{"backend", host::glBackendName(settings.backend)},
                    {"vendor", factJson(report, "glVendor")},
                    {"renderer", factJson(report, "glRenderer")},
                    {"version", factJson(report, "glVersion")}};
  document["plugin"] = pluginJson(report, settings);
  document["environmentProblem"] = report.environmentProblem.empty() ? nlohmann::json()
                                                                     : nlohmann::json(report.environmentProblem);
  document["level"] = settings.level;
  document["seed"] = settings.seed;
  document["repeat"] = settings.repeat;
  document["quick"] = settings.quick;
  document["strict"] = settings.strict;
  // null means that no time limit was set.
  document["timeoutSeconds"] = settings.timeLimitSeconds ? nlohmann::json(*settings.timeLimitSeconds)
                                                         : nlohmann::json();
  nlohmann::json allowed = nlohmann::json::array();
  // The two lists go together by index. An entry past the end of the sources is put down to the
  // command-line option: with three entries and two sources, the third is from
  // "--allow-gl-change".
  const auto& entries = settings.allowedGlChanges.entries();
  const auto& sources = settings.allowedGlChanges.sources();
  for (size_t i = 0; i < entries.size(); ++i)
    allowed.push_back({{"change", entries[i]}, {"from", i < sources.size() ? sources[i] : "--allow-gl-change"}});
  document["allowedGlChanges"] = allowed;
  nlohmann::json tests = nlohmann::json::array();
  for (const TestResult& result : report.results) tests.push_back(testJson(result, report, settings));
  document["tests"] = tests;
  document["figures"] = figuresJson(report.figures);
  nlohmann::json summary;
  // The number of results, so skipped tests are counted here too.
  summary["testsRun"] = report.results.size();
  summary["passed"] = report.passed();
  summary["failed"] = report.failed();
  summary["skipped"] = report.skipped();
  summary["skippedAsTooSlow"] = report.skippedAsTooSlow();
  summary["hostileHostFindings"] = report.hostileHostFindings();
  summary["environmentProblems"] = report.environmentProblems();
  summary["notRun"] = report.testsNotRun;
  summary["notRunForSharedCause"] = report.notRunForSharedCause();
  summary["sharedCause"] =
      report.sharedCause.empty()
          ? nlohmann::json()
          : nlohmann::json({{"cause", report.sharedCause}, {"shownBy", report.sharedCauseShownBy}});
  summary["stoppedBecause"] = report.stoppedBecause.empty() ? nlohmann::json() : nlohmann::json(report.stoppedBecause);
  // The text summary takes its verdict from the same function, so the two reports agree on how the
  // run ended.
  summary["exitStatus"] = exitStatusOf(report);
  document["summary"] = summary;
  document["seconds"] = report.seconds;
  // Indents by two spaces and leaves non-ASCII characters unescaped. The default error handler
  // throws on bytes that are not UTF-8, and one such byte in a plug-in's name or output would cost
  // the whole report.
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace validator
