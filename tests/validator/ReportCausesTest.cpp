// A report points at the cause: a crash or an exception names the plug-in
// call it came from (not the test's last step), the interleaved check tells
// shared state from a clock of the plug-in's own, the load-time figure says
// when the library never left, the verdict says when the heavy checks did not
// run, and the JUnit report keeps every class of check in a suite, in the
// schema's order, with totals that agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "JunitFiles.h"
#include "ValidationRun.h"
#include "testgl/TestGl.h"
#include "validator/ReportJunit.h"
#include "validator/ReportText.h"
#include "validator/TestRegistry.h"
#include "validator/Validation.h"

namespace {

validator::ValidatorSettings quickSettings(const std::string& plugin, const std::vector<std::string>& tests) {
  validator::ValidatorSettings settings;
  settings.pluginPath = testgl::pluginVariantPath(plugin);
  settings.seed = 20240611;
  settings.quick = true;
  settings.onlyTests = tests;
  return settings;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A crash's ending (or, in a sanitizer build, the sanitizer's exit) names the
// plug-in call it happened in, with the test's own step it was a call of.
struct CrashCase {
  const char* plugin;
  const char* test;
  const char* callInFlight;  // the start of the call named
  const char* stepItWasIn;   // a part of the step named after it
};

void PrintTo(const CrashCase& crash, std::ostream* out) { *out << crash.plugin << " / " << crash.test; }

class CrashInACall : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashInACall, IsNamedByTheCallNotByTheLastStep) {
  const CrashCase& crash = GetParam();
  const validator::ValidationReport report = testvalidation::runValidation(quickSettings(crash.plugin, {crash.test}));
  ASSERT_EQ(report.results.size(), 1u);
  const validator::TestOutcome& outcome = report.results[0].outcome;
  EXPECT_TRUE(outcome.ending == validator::TestEnding::Crashed ||
              outcome.ending == validator::TestEnding::ExitedBadly);
  EXPECT_EQ(outcome.lastCall.rfind(crash.callInFlight, 0), 0u) << outcome.lastCall;
  EXPECT_FALSE(outcome.lastCallReturned);
  EXPECT_NE(outcome.lastCall.find(" on instance 0x"), std::string::npos) << outcome.lastCall;
  const std::vector<std::string> problems = outcome.problems();
  ASSERT_FALSE(problems.empty());
  const std::string& ending = problems.front();
  EXPECT_NE(ending.find(std::string(" during: ") + crash.callInFlight), std::string::npos) << ending;
  EXPECT_NE(ending.find(crash.stepItWasIn), std::string::npos) << ending;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrashInACall,
    ::testing::Values(
        // The second code 9 after a 1,000-character text, in the step of the code 8 that set it.
        CrashCase{"CrashesInTheSecondReadOfALongText", "parameters.text-and-file",
                  "plugMain(9, get parameter) for parameter 1",
                  ", the 3rd plug-in call of the step: plugMain(8, set parameter) of parameter 1 (text) to a text of "
                  "1000 characters"},
        // Code 8 with random values a host sends, in steps that name other calls.
        CrashCase{"CrashesOnAValueNoDefault", "gl.picture", "plugMain(8, set parameter) for parameter 0 to 0.",
                  " plug-in call of the step: "},
        CrashCase{"CrashesOnAValueNoDefault", "stress.interleaved-instances",
                  "plugMain(8, set parameter) for parameter 0 to 0.", " plug-in call of the step: "}),
    [](const ::testing::TestParamInfo<CrashCase>& info) {
      std::string name = std::string(info.param.plugin) + "_" + info.param.test;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(ExceptionOutOfACall, NamesTheCallItCameOutOf) {
  const validator::ValidationReport report =
      testvalidation::runValidation(quickSettings("ThrowsFromAFrame", {"lifecycle.host-order"}));
  ASSERT_EQ(report.results.size(), 1u);
  EXPECT_EQ(report.results[0].outcome.status(), validator::TestStatus::Failed);
  const std::vector<std::string> failures = report.results[0].outcome.failures.texts();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].rfind("an exception (ReportFaults: thrown from a frame) came out of plugMain(17, process "
                              "OpenGL) with 0 input texture(s) on instance 0x",
                              0),
            0u)
      << failures[0];
}

// A message says both answers of a difference, an instance handle in hex, a
// unit of work by its own name.
TEST(Messages, SayBothAnswersHandlesInHexAndUnitsByName) {
  const struct {
    const char* plugin;
    const char* test;
    double budgetSeconds;  // 0: the quick workload's
    const char* said;
  } cases[] = {
      {"ChangesADefaultAtInitialise", "lifecycle.queries-before-initialise", 0,
       "plugMain(6, get parameter default) for parameter 0 answers 0.5 (0x3F000000) before plugMain(34, initialise), "
       "then 0.25 (0x3E800000) after it"},
      {"InstantiatesWithoutAViewport", "hostile.null-records", 0,
       "plugMain(18, instantiate with GL) with a null record pointer answers the instance handle 0x"},
      // 200 ms a frame: the picture's sets of values are sized to the budget.
      {"SlowFrames", "gl.picture", 3,
       "sets of values in the 3 s budget, sized from a frame of each set measured (the heaviest takes "},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.plugin);
    validator::ValidatorSettings settings = quickSettings(test.plugin, {test.test});
    if (test.budgetSeconds > 0) settings.heavyTestBudgetSeconds = test.budgetSeconds;
    const validator::ValidationReport report = testvalidation::runValidation(settings);
    ASSERT_EQ(report.results.size(), 1u);
    const std::string text = validator::formatResult(report.results[0], settings);
    EXPECT_NE(text.find(test.said), std::string::npos) << text;
  }
}

// The interleaved check replays an instance alone twice: when the lone
// replays agree the instances share state; when they differ too, the picture
// follows a clock of its own while the plug-in claims host time.
TEST(InterleavedInstances, SharedStateAndAWallClockAreToldApart) {
  const struct {
    const char* plugin;
    const char* said;
    const char* notSaid;
  } cases[] = {
      {"SharesAValueAcrossInstances", "two lone replays agree: instances share state", "wall clock"},
      {"DrawsTheWallClock",
       "two lone replays differ from each other too: its picture follows something besides its values and the host "
       "time it is given (a wall clock, a random source) while it claims host time (capability 5), not other "
       "instances",
       "instances share state"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.plugin);
    const validator::ValidationReport report =
        testvalidation::runValidation(quickSettings(test.plugin, {"stress.interleaved-instances"}));
    ASSERT_EQ(report.results.size(), 1u);
    EXPECT_EQ(report.results[0].outcome.status(), validator::TestStatus::Failed);
    const std::string problems = joined(report.results[0].outcome.problems());
    EXPECT_NE(problems.find(test.said), std::string::npos) << problems;
    EXPECT_EQ(problems.find(test.notSaid), std::string::npos) << problems;
  }
}

// A library that stays mapped after its last close is not loaded again: the
// figure says so, and a library that goes does not get the remark.
TEST(LoadTimes, AWarmLoadOfALibraryThatNeverLeftIsNoReload) {
  for (const auto& [plugin, stays] : {std::pair{"StaysLoadedWhenClosed", true}, std::pair{"HealthySource", false}}) {
    SCOPED_TRACE(plugin);
    const validator::ValidationReport report =
        testvalidation::runValidation(quickSettings(plugin, {"identity.load-times"}));
    ASSERT_EQ(report.results.size(), 1u);
    EXPECT_EQ(report.results[0].outcome.status(), validator::TestStatus::Passed);
    ASSERT_TRUE(report.figures.has(validator::Figure::LibraryStayedLoaded));
    EXPECT_EQ(report.figures.get(validator::Figure::LibraryStayedLoaded), stays ? 1 : 0);
    const std::string table = validator::formatFigureTable(report);
    EXPECT_EQ(table.find("(no reload: the library stayed loaded after it was closed)") != std::string::npos, stays)
        << table;
  }
}

// The pieces of a report made by hand: which class a check is of, how it
// ended, what its process wrote.
struct MadeResult {
  const validator::TestCase* test;
  validator::TestOutcome outcome;
};

validator::TestOutcome finishedOutcome() {
  validator::TestOutcome outcome;
  outcome.ending = validator::TestEnding::Finished;
  outcome.finished = true;
  outcome.seconds = 0.5;
  return outcome;
}

validator::ValidationReport reportOf(const std::vector<MadeResult>& made) {
  validator::ValidationReport report;
  for (const MadeResult& result : made) report.results.push_back({result.test, 0, 7, result.outcome});
  return report;
}

using testvalidation::readFile;
using testvalidation::xpath;

// Every class of check has its suite, the totals count every test case, and
// a finding with process output keeps to the schema (system-out before
// system-err), strict or not.
TEST(JunitReport, EveryClassHasItsSuiteInTheSchemasOrderAndTheTotalsAgree) {
  const validator::TestCase contract{"gl.picture", 4, "", nullptr, 60, nullptr, validator::TestClass::Contract};
  const validator::TestCase hostile{"hostile.null-records",           2, "", nullptr, 60, nullptr,
                                    validator::TestClass::HostileHost};
  const validator::TestCase finding{"gl.picture-coverage", 4, "", nullptr, 60, nullptr, validator::TestClass::Finding};
  const validator::TestCase skippedFinding{"stress.frame-allocations",   5, "", nullptr, 60, nullptr,
                                           validator::TestClass::Finding};
  validator::TestOutcome passed = finishedOutcome();
  validator::TestOutcome failedWithOutput = finishedOutcome();
  failedWithOutput.failures.add("the frame drew nothing over the host's picture");
  failedWithOutput.output = "driver: a line <of> output\n";
  validator::TestOutcome skipped = finishedOutcome();
  skipped.skipReason = "too slow for its budget";
  skipped.skippedAsTooSlow = true;
  const validator::ValidationReport made = reportOf(
      {{&contract, passed}, {&hostile, failedWithOutput}, {&finding, failedWithOutput}, {&skippedFinding, skipped}});

  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "not strict");
    validator::ValidationReport report = made;
    report.strict = strict;
    validator::ValidatorSettings settings;
    settings.strict = strict;
    const std::string path = ::testing::TempDir() + "junit-suites.xml";
    std::ofstream(path, std::ios::binary) << validator::formatJunitReport(report, settings);
    EXPECT_TRUE(testvalidation::keepsToTheJunitSchema(path)) << readFile(path);
    EXPECT_EQ(xpath(path, "count(/testsuites/testsuite)"), "3");
    EXPECT_EQ(xpath(path, "count(//testsuite[@name=\"findings\"]/testcase)"), "2");
    EXPECT_EQ(xpath(path, "string(//testsuite[@name=\"findings\"]/@tests)"), "2");
    EXPECT_EQ(xpath(path, "string(//testsuite[@name=\"findings\"]/@skipped)"), "1");
    EXPECT_EQ(xpath(path, "string(/testsuites/@tests)"), "4");
    EXPECT_EQ(xpath(path, "string(/testsuites/@tests)"), xpath(path, "count(//testcase)"));
    EXPECT_EQ(xpath(path, "string(/testsuites/@failures)"), xpath(path, "count(//testcase/failure)"));
    EXPECT_EQ(xpath(path, "string(/testsuites/@failures)"), strict ? "2" : "0");
    // Without --strict the finding's text is in system-err, after what its process wrote.
    const std::string findingCase = "//testcase[@name=\"gl.picture-coverage\"]";
    EXPECT_EQ(xpath(path, "count(" + findingCase + "/system-out/following-sibling::system-err)"), strict ? "0" : "1");
    EXPECT_EQ(xpath(path, "string(" + findingCase + "/system-out)"), "driver: a line <of> output");
    if (!strict) {
      EXPECT_EQ(
          xpath(path, "string(" + findingCase + "/system-err)").rfind("finding (fails the run only with --strict)", 0),
          0u);
    }
    std::remove(path.c_str());
  }
}

// The verdict says when the heavy checks were skipped as too slow; when all
// of them were, the pass is not a plain one.
TEST(Verdict, SaysWhenTheHeavyChecksWereSkippedAsTooSlow) {
  const validator::TestCase leaks{"gl.object-leaks", 4, "", nullptr, 60, nullptr};
  const validator::TestCase longRun{"stress.long-run", 5, "", nullptr, 60, nullptr};
  const validator::TestCase info{"identity.info-record", 1, "", nullptr, 60, nullptr};
  validator::TestOutcome tooSlow = finishedOutcome();
  tooSlow.skipReason = "too slow for its budget: one of the frames takes 0.2 s";
  tooSlow.skippedAsTooSlow = true;
  validator::TestOutcome sized = finishedOutcome();
  sized.notes = {"workload: 12 cycles in the 3 s budget"};
  const validator::TestOutcome passed = finishedOutcome();

  const std::string allSkipped =
      validator::formatSummary(reportOf({{&info, passed}, {&leaks, tooSlow}, {&longRun, tooSlow}}));
  EXPECT_EQ(allSkipped,
            "PASSED WITHOUT THE HEAVY CHECKS: 1 passed, 0 failed, 2 skipped; all 2 heavy checks skipped as too slow "
            "for the budget (gl.object-leaks, stress.long-run): what they look for was not looked for; a larger "
            "--budget runs them\n");
  const std::string oneSkipped =
      validator::formatSummary(reportOf({{&info, passed}, {&leaks, sized}, {&longRun, tooSlow}}));
  EXPECT_EQ(oneSkipped,
            "PASSED: 2 passed, 0 failed, 1 skipped; 1 heavy check(s) skipped as too slow for the budget "
            "(stress.long-run): what it looks for was not looked for; a larger --budget runs it\n");
  EXPECT_EQ(validator::formatSummary(reportOf({{&info, passed}, {&leaks, sized}})),
            "PASSED: 2 passed, 0 failed, 0 skipped\n");
}

// Where a process was when it last said, as the ending's line says it.
TEST(WhereItWas, TheCallInFlightOrReturnedAndTheStepItWasIn) {
  const struct {
    const char* step;
    const char* call;
    bool returned;
    int callsInStep;
    const char* said;
  } cases[] = {
      {"making a GL context", "", false, 0, "during: making a GL context"},
      // A step that names its call's code says it in its own words.
      {"plugMain(17, process OpenGL), frame 1",
       "plugMain(17, process OpenGL) with 0 input texture(s) on instance 0xA0", false, 1,
       "during: plugMain(17, process OpenGL), frame 1"},
      {"plugMain(8, set parameter) of parameter 1 to a text of 1000 characters",
       "plugMain(9, get parameter) for parameter 1 on instance 0xA0", false, 3,
       "during: plugMain(9, get parameter) for parameter 1 on instance 0xA0, the 3rd plug-in call of the step: "
       "plugMain(8, set parameter) of parameter 1 to a text of 1000 characters"},
      {"reading pixels", "plugMain(17, process OpenGL) with 0 input texture(s) on instance 0xA0", true, 2,
       "outside any plug-in call, in the step: reading pixels (its last plug-in call, plugMain(17, process OpenGL) "
       "with 0 input texture(s) on instance 0xA0, the 2nd plug-in call of the step, had returned)"},
      {"", "", false, 0, ""},
  };
  for (const auto& test : cases) {
    validator::TestOutcome outcome;
    outcome.lastStep = test.step;
    outcome.lastCall = test.call;
    outcome.lastCallReturned = test.returned;
    outcome.callsInStep = test.callsInStep;
    EXPECT_EQ(outcome.whereItWas(), test.said);
  }
}

}  // namespace
