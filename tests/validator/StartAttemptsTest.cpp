// A test process that fails to start is tried again a few times; when every
// attempt failed, the test's failure says which call failed and why.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "validator/StartAttempts.h"
#include "validator/TestOutcome.h"

namespace {

// Runs startWithRetries against a scripted start instead of a real process, with a wait of zero so
// that retries cost no time. A start returns an empty string on success and otherwise the text of
// its error. The attempts returned hold how many were made and the text of each failure, from
// which the description is put together; the last test checks how a test outcome words such a
// description.
const std::string internalError = "CreateProcessW failed: Internal error (error 1359)";

// A start that fails its first `failing` attempts, each with the next text of `texts` (the last one repeats).
struct FakeStart {
  int failing;
  std::vector<std::string> texts{internalError};
  int calls = 0;
  std::string operator()() {
    // Counts from 0, so with one failing start call 0 fails and call 1 succeeds.
    const int call = calls++;
    if (call >= failing) return {};
    // The index stops at the last text: two texts and four failures give texts 0, 1, 1, 1. The
    // list must not be empty, or the subtraction wraps.
    return texts[std::min<size_t>(static_cast<size_t>(call), texts.size() - 1)];
  }
};

TEST(StartAttempts, FailedStartsAreTriedAgainUpToTheLimit) {
  struct Case {
    int failing;
    int made;
    bool started;
  };
  // The limit is 4: after three failures the fourth attempt still succeeds, while with four or
  // more no fifth is made.
  const Case cases[] = {
      {0, 1, true}, {1, 2, true}, {3, 4, true}, {4, 4, false}, {100, 4, false},
  };
  for (const Case& test : cases) {
    FakeStart start{test.failing};
    // Captured by reference, so the calls are counted in the object checked below.
    const validator::StartAttempts attempts =
        validator::startWithRetries(4, std::chrono::milliseconds(0), [&start] { return start(); });
    EXPECT_EQ(start.calls, test.made) << test.failing << " failing starts";
    EXPECT_EQ(attempts.made, test.made) << test.failing << " failing starts";
    EXPECT_EQ(attempts.started(), test.started) << test.failing << " failing starts";
    EXPECT_EQ(attempts.failures, std::vector<std::string>(std::min(test.failing, 4), internalError))
        << test.failing << " failing starts";
  }
}

TEST(StartAttempts, FailuresAreDescribedOnceWithTheirCount) {
  struct Case {
    int limit;
    FakeStart start;
    std::string description;
  };
  // Only neighbouring equal texts are folded, so A, B, A stays three parts. "In each of" needs
  // every attempt to fail with the same text; a single failure gets no count.
  const Case cases[] = {
      {4, {0}, ""},
      {4, {1}, internalError},
      {4, {2}, internalError + ", 2 times"},
      {4, {4}, internalError + ", in each of 4 attempts"},
      {1, {1}, internalError},
      {4,
       {4, {"CreatePipe failed: Not enough quota (error 1816)", internalError}},
       "CreatePipe failed: Not enough quota (error 1816); then " + internalError + ", 3 times"},
      {3, {3, {"A", "B", "A"}}, "A; then B; then A"},
  };
  // A copy, because starting changes the call count and the cases are const.
  for (Case test : cases) {
    const validator::StartAttempts attempts =
        validator::startWithRetries(test.limit, std::chrono::milliseconds(0), [&test] { return test.start(); });
    EXPECT_EQ(attempts.describeFailures(), test.description);
  }
}

TEST(StartAttempts, TestThatNeverStartedSaysWhatFailed) {
  validator::TestOutcome outcome;
  // A fresh outcome counts as not started, so it is a failure until something else is recorded.
  ASSERT_EQ(outcome.ending, validator::TestEnding::NotStarted);
  EXPECT_EQ(outcome.problems(), std::vector<std::string>{"no test process could be started"});
  outcome.startFailure = internalError + ", in each of 4 attempts";
  EXPECT_EQ(outcome.problems(), std::vector<std::string>{"no test process could be started: " + internalError +
                                                         ", in each of 4 attempts"});
  EXPECT_FALSE(outcome.passed());
}

}  // namespace
