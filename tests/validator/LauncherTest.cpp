// The child-process machinery on test bodies of its own: a crash, a hang,
// an exit and a failure each end up as that test's failure, and the run goes on.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "validator/ReportJson.h"
#include "validator/ReportText.h"
#include "validator/TestContext.h"
#include "validator/TestLauncher.h"
#include "validator/Validation.h"

namespace {

// The stdout line, the figure and the note reach the outcome separately, and the tests below
// compare each exactly. The JSON test also adds the figure up over two repetitions (7 + 7 = 14),
// so a new value here must be changed there too.
void passes(validator::TestContext& context) {
  context.step("writing to stdout");
  std::printf("hello from the child\n");
  context.figures().add(validator::Figure::FramesDrawn, 7);
  context.note("a note");
}
// fail() records a problem and returns, so this body runs to its end with two problems. That sets
// it apart from require(false) in aborts(), which ends the body.
void fails(validator::TestContext& context) {
  context.fail("first problem");
  context.fail("second problem");
}
void crashes(validator::TestContext& context) {
  context.step("about to crash");
  std::raise(SIGSEGV);
}
// The single step comes before the loop, so no progress is seen from then on, and the launcher
// must call this a hang. keepsGoing() differs only in repeating its step.
void hangs(validator::TestContext& context) {
  context.step("about to hang");
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}
// A step every 50 ms keeps the last one well under a second old when the 1 s limit strikes, which
// is why the expected message says "0 s before".
void keepsGoing(validator::TestContext& context) {
  for (;;) {
    context.step("still going");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}
void exits(validator::TestContext& context) {
  context.step("about to exit");
  // _Exit runs no atexit handlers and leaves stdio buffers unwritten on Linux, so buffered output
  // has to be flushed by hand first.
  std::fflush(stdout);
  std::_Exit(3);
}
// require(false) must leave the body at once. If it returned, the second text would join the list
// that is compared with "cannot go on" alone.
void aborts(validator::TestContext& context) {
  context.require(false, "cannot go on");
  context.fail("never reached");
}
void manyFailures(validator::TestContext& context) {
  // These texts differ only in their number, so they fall into one kind, keyed "failure #", with a
  // count of 30.
  for (int i = 0; i < 30; ++i) context.fail("failure " + std::to_string(i));
  // Four failures of one kind but only three different texts, as the first one comes twice. The
  // 1e-07 has to be taken as one number, exponent included, or it would make a kind of its own.
  for (const char* text : {"GL_RGBA8 texture 2 of 3 read back 0.5", "GL_RGBA8 texture 3 of 3 read back 0.25",
                           "GL_RGBA8 texture 2 of 3 read back 0.5", "GL_RGBA8 texture 1 of 3 read back 1e-07"})
    context.fail(text);
  // Kinds told apart by letters, not numbers.
  for (int i = 0; i < 500; ++i) {
    std::string kind;
    // Writes i in base 26 with the lowest digit first: 0 gives "a", 25 gives "z", 26 gives "ab".
    // The kind.empty() test lets 0 produce a letter, and no two values of i share a text.
    for (int rest = i; kind.empty() || rest > 0; rest /= 26) kind += static_cast<char>('a' + rest % 26);
    context.fail("unique kind " + kind);
  }
}
void skips(validator::TestContext& context) {
  context.skip("the plug-in has no text parameter");
  context.fail("never reached");
}
void crashesInASecondCase(validator::TestContext& context) {
  // All four cases are announced before the first begins, so that a crash in the second still
  // leaves it known that cases three and four were not tried.
  context.planCases({"case one", "case two", "case three", "case four"});
  context.beginCase("case one");
  context.beginCase("case two");
  context.step("the call of case two");
  std::raise(SIGSEGV);
}

// These cases are handed over by pointer instead of being selected by name. The names still
// matter: they appear in the reproduce line that the JSON test compares.
const validator::TestCase passing{"fake.passes", 1, "", nullptr, 10, passes};
const validator::TestCase failing{"fake.fails", 1, "", nullptr, 10, fails};
const validator::TestCase crashing{"fake.crashes", 1, "", nullptr, 10, crashes};
const validator::TestCase hanging{"fake.hangs", 1, "", nullptr, 10, hangs};
const validator::TestCase slow{"fake.slow", 1, "", nullptr, 10, keepsGoing};
const validator::TestCase exiting{"fake.exits", 1, "", nullptr, 10, exits};
const validator::TestCase aborting{"fake.aborts", 1, "", nullptr, 10, aborts};
const validator::TestCase flooding{"fake.floods", 1, "", nullptr, 10, manyFailures};
const validator::TestCase skipping{"fake.skips", 1, "", nullptr, 10, skips};
// The HostileHost class makes this crash a finding that does not fail the run, unless the settings
// are strict.
const validator::TestCase hostileCrashing{"fake.hostile-crashes",           1, "", nullptr, 10, crashesInASecondCase,
                                          validator::TestClass::HostileHost};

// Each call makes its own launcher from default settings, so launches share no launcher state. The
// limit goes in with the request; tests that wait for it to strike pass 1 s instead of 10.
validator::TestOutcome launch(const validator::TestCase& test, double limit = 10) {
  validator::ValidatorSettings settings;
  auto launcher = validator::makeTestLauncher(settings);
  return launcher->launch(
      validator::TestRequest{.test = &test, .seed = 1, .timeLimitSeconds = limit, .whileRunning = nullptr});
}

TEST(Launcher, PassingTestBringsItsOutputFiguresAndNotes) {
  const validator::TestOutcome outcome = launch(passing);
  EXPECT_TRUE(outcome.passed());
  EXPECT_EQ(outcome.output, "hello from the child\n");
  EXPECT_EQ(outcome.figures.get(validator::Figure::FramesDrawn), 7);
  EXPECT_EQ(outcome.notes, std::vector<std::string>{"a note"});
}

TEST(Launcher, EveryWayOfGoingWrongIsAFailureWithItsPlace) {
  // Each row gives a body, its limit, how the launcher must classify the ending, and the exact
  // text of the first problem. Only the hanging and slow bodies are meant to reach their limit, so
  // only they get 1 s.
  struct Case {
    const validator::TestCase* test;
    double limit;
    validator::TestEnding ending;
    std::string firstProblem;
  };
  const Case cases[] = {
      {&failing, 10, validator::TestEnding::Finished, "first problem"},
      {&crashing, 10, validator::TestEnding::Crashed,
       "crashed with SIGSEGV (Segmentation fault) during: about to crash"},
      {&hanging, 1, validator::TestEnding::TimedOut,
       "made no progress for 1 s and was killed at its time limit of 1 s (a hang) during: about to hang"},
      // Its steps are its heartbeat: still beating at the limit, it is slow, not hung.
      {&slow, 1, validator::TestEnding::TimedOut,
       "ran out of its time: killed at its time limit of 1 s while still making progress (its last step 0 s before) "
       "during: still going"},
      {&exiting, 10, validator::TestEnding::ExitedBadly,
       "the test process exited with status 3 (a sanitizer, valgrind or the plug-in ended it; see its output) during: "
       "about to exit"},
      {&aborting, 10, validator::TestEnding::Finished, "cannot go on"},
  };
  for (const Case& test : cases) {
    const validator::TestOutcome outcome = launch(*test.test, test.limit);
    EXPECT_FALSE(outcome.passed()) << test.test->name;
    EXPECT_EQ(outcome.ending, test.ending) << test.test->name;
    // front() on an empty list is undefined, so an outcome without problems ends the whole test
    // here.
    ASSERT_FALSE(outcome.problems().empty()) << test.test->name;
    EXPECT_EQ(outcome.problems().front(), test.firstProblem) << test.test->name;
  }
}

TEST(Launcher, TestThatCannotStartSaysWhy) {
  // UndefinedBehaviorSanitizer's check of a call's dynamic type opens a pipe
  // the first time it meets a class, and would fail without descriptors: one
  // launch first, so that it knows the launcher's classes.
  launch(passing);
  // No descriptor can be opened, so the launcher's pipes cannot be made.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
  // process could not raise it again afterwards. Descriptors already open keep working; only new
  // ones are refused.
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  const validator::TestOutcome outcome = launch(passing);
  // The limit is restored before the outcome is checked, so a failed check cannot leave the later
  // tests without descriptors.
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(outcome.ending, validator::TestEnding::NotStarted);
  EXPECT_EQ(outcome.problems(),
            std::vector<std::string>{"no test process could be started: pipe2 failed: Too many open files"});
}

TEST(Launcher, HangIsKilledAtItsLimit) {
  const auto start = std::chrono::steady_clock::now();
  launch(hanging, 1);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The body never returns by itself, so coming back at all shows that it was killed. The 4 s
  // above the limit leave room for a slow machine.
  EXPECT_LT(seconds, 5.0);
}

TEST(Launcher, AbortedTestStopsAndFloodedFailuresAreCountedByKind) {
  EXPECT_EQ(launch(aborting).failures.texts(), std::vector<std::string>{"cannot go on"});
  // 30 of one kind, 4 of another (one text twice) and 500 of kinds of their
  // own: every one counted, the first of each kind kept in full.
  const validator::TestOutcome flooded = launch(flooding);
  const auto& kinds = flooded.failures.kinds();
  EXPECT_EQ(flooded.failures.total(), 534);
  ASSERT_EQ(kinds.size(), validator::ProblemTally::kindsKept);
  EXPECT_EQ(kinds[0].key, "failure #");
  EXPECT_EQ(kinds[0].count, 30);
  ASSERT_EQ(kinds[0].examples.size(), validator::ProblemTally::examplesPerKind);
  // The tenth example is still the tenth failure: examples are kept from the front, in the order
  // they came.
  EXPECT_EQ(kinds[0].examples[9].text, "failure 9");
  EXPECT_EQ(kinds[1].count, 4);
  // Three examples for four failures, since a repeated text raises its example's count instead of
  // taking another place.
  ASSERT_EQ(kinds[1].examples.size(), 3u);
  EXPECT_EQ(kinds[1].examples[0].text, "GL_RGBA8 texture 2 of 3 read back 0.5");
  EXPECT_EQ(kinds[1].examples[0].count, 2);
  EXPECT_EQ(kinds[2].key, "unique kind a");
  // The two numbered kinds take two of the places kept, and 198 of the letter kinds take the rest.
  // The remaining 302 are only counted.
  EXPECT_EQ(flooded.failures.otherKinds(), 500 - 198);
  const std::vector<std::string> folded = flooded.failures.folded(3);
  // With three examples per kind: "failure #" gives 3 lines and one for the other 27, the texture
  // kind 3 lines that already cover its 4 failures, the 198 letter kinds one line each, and a last
  // line stands for the kinds not kept.
  ASSERT_EQ(folded.size(), 4u + 3u + 198u + 1u);
  EXPECT_EQ(std::vector<std::string>(folded.begin(), folded.begin() + 8),
            (std::vector<std::string>{"failure 0", "failure 1", "failure 2", "... and 27 more like this",
                                      "GL_RGBA8 texture 2 of 3 read back 0.5 (2 times)",
                                      "GL_RGBA8 texture 3 of 3 read back 0.25",
                                      "GL_RGBA8 texture 1 of 3 read back 1e-07", "unique kind a"}));
  EXPECT_EQ(folded.back(), "... and 302 more failures of other kinds");
}

TEST(Validation, RunGoesOnPastCrashesAndReportsEverythingInJson) {
  validator::ValidatorSettings settings;
  settings.pluginPath = "fake.so";
  settings.seed = 41;
  // Two tests repeated twice give four results, in rounds: crash, pass, crash, pass. The counts
  // and indices below rest on this order.
  settings.repeat = 2;
  auto launcher = validator::makeTestLauncher(settings);
  const std::vector<const validator::TestCase*> tests = {&crashing, &passing};
  int heard = 0;
  const validator::ValidationReport report =
      validator::runValidation(settings, tests, *launcher, [&](const validator::TestResult&) { ++heard; });
  EXPECT_EQ(heard, 4);
  EXPECT_EQ(report.passed(), 2);
  EXPECT_EQ(report.failed(), 2);
  EXPECT_FALSE(report.allPassed());
  EXPECT_EQ(report.figures.get(validator::Figure::FramesDrawn), 14);

  // parse() throws on malformed text, so invalid JSON fails the test here.
  const nlohmann::json document = nlohmann::json::parse(validator::formatJsonReport(report, settings));
  EXPECT_EQ(document["summary"]["failed"], 2);
  EXPECT_EQ(document["summary"]["passed"], 2);
  EXPECT_EQ(document["summary"]["testsRun"], 4);
  // The size is asserted first because indexing a const JSON array past its end is undefined.
  ASSERT_EQ(document["tests"].size(), 4u);
  EXPECT_EQ(document["tests"][0]["status"], "failed");
  EXPECT_EQ(document["tests"][1]["status"], "passed");
  EXPECT_TRUE(document["tests"][1]["reproduce"].is_null());
  EXPECT_EQ(document["tests"][0]["reproduce"], "tessaloquin validate fake.so --only fake.crashes --seed 41");
  // Each repetition has its own seed, which reproduces it.
  EXPECT_EQ(document["tests"][0]["seed"], 41);
  // Index 2 opens the second round, whose seed is the run's plus one: 41 + 1.
  EXPECT_EQ(document["tests"][2]["seed"], 42);
  EXPECT_EQ(document["tests"][0]["ending"], "crashed");
  EXPECT_EQ(document["tests"][0]["signal"], SIGSEGV);
  EXPECT_EQ(document["tests"][1]["output"], "hello from the child\n");
  EXPECT_EQ(document["figures"]["framesDrawn"], 14);
  // The comparison above would also accept 14.0, so the integer type is checked separately.
  EXPECT_TRUE(document["figures"]["framesDrawn"].is_number_integer());
}

TEST(Validation, SkipsAndHostileHostFindingsAreCountedApartAndFailOnlyWhenStrict) {
  for (const bool strict : {false, true}) {
    // The seed is left at its default, which the reproduce line checked at the end shows as --seed
    // 0.
    validator::ValidatorSettings settings;
    settings.pluginPath = "fake.so";
    settings.strict = strict;
    auto launcher = validator::makeTestLauncher(settings);
    const std::vector<const validator::TestCase*> tests = {&skipping, &passing, &hostileCrashing};
    const validator::ValidationReport report = validator::runValidation(settings, tests, *launcher, nullptr);
    ASSERT_EQ(report.results.size(), 3u);
    EXPECT_EQ(report.results[0].outcome.status(), validator::TestStatus::Skipped);
    EXPECT_EQ(report.results[0].outcome.skippedBecause(), "the plug-in has no text parameter");
    EXPECT_EQ(report.passed(), 1);
    EXPECT_EQ(report.skipped(), 1);
    // Strictness moves the one crash from the findings to the failures, and the exit status
    // follows it from 0 to 1. The passed and skipped counts stay the same.
    EXPECT_EQ(report.failed(), strict ? 1 : 0) << strict;
    EXPECT_EQ(report.hostileHostFindings(), strict ? 0 : 1) << strict;
    EXPECT_EQ(validator::exitStatusOf(report), strict ? 1 : 0) << strict;

    // A crash names the case it was in and the cases never tried.
    const std::vector<std::string> problems = report.results[2].outcome.problems();
    // With fewer than three problems the text stays empty, so the two searches below fail cleanly
    // instead of reading past the end of the list.
    const std::string text = problems.size() >= 3 ? problems[1] + "\n" + problems[2] : std::string();
    EXPECT_NE(text.find("it ended in the case case two"), std::string::npos) << text;
    EXPECT_NE(text.find("not tried (2 of 4 cases): case three, case four"), std::string::npos) << text;

    // The verdict is one line, the run's last, and says first how the run ended.
    EXPECT_EQ(validator::formatSummary(report),
              strict ? "FAILED: 1 passed, 1 failed, 1 skipped\n"
                     : "PASSED: 1 passed, 0 failed, 1 skipped; 1 hostile-host finding(s), which fail the run only "
                       "with --strict\n");
    const std::string shown = validator::formatResult(report.results[2], settings);
    // The first six characters are the indent and the status word, so the same crash is seen to be
    // labelled differently by strictness.
    EXPECT_EQ(shown.substr(0, 6), strict ? "  FAIL" : "  FIND") << shown;
    const std::string skipped = validator::formatResult(report.results[0], settings);
    EXPECT_EQ(skipped.substr(0, 6), "  SKIP") << skipped;
    EXPECT_NE(skipped.find("skipped: the plug-in has no text parameter"), std::string::npos) << skipped;
    // The reproduce line holds --strict when the run had it.
    EXPECT_EQ(shown.find("--seed 0 --strict") != std::string::npos, strict) << shown;
  }
}

TEST(Seeds, SameRunSeedAndNameGiveTheSameTestSeedAndOthersDiffer) {
  // A test's seed is worked out from the run's seed and the test's name, so running one test alone
  // with the same seed can repeat what it did in a longer run.
  EXPECT_EQ(validator::testSeedFor(7, "gl.picture"), validator::testSeedFor(7, "gl.picture"));
  EXPECT_NE(validator::testSeedFor(7, "gl.picture"), validator::testSeedFor(8, "gl.picture"));
  EXPECT_NE(validator::testSeedFor(7, "gl.picture"), validator::testSeedFor(7, "gl.object-leaks"));
}

}  // namespace
