/*
 * Turns the record of one test process into a status, a place and problem lines. passed() decides
 * first, then status() separates a skip from a pass. problems() and foldedProblems() both begin
 * with endingProblems(), which explains how the process ended, and add the recorded failures after
 * it, in full or folded. whereItWas() supplies the place that endingProblems() appends to its
 * messages, and untriedCases() adds which planned cases were left after an unclean end.
 */
#include "validator/TestOutcome.h"

#include "validator/ResultChannel.h"

#include "platform/CrashName.h"

#include <algorithm>
#include <cstdio>

namespace validator {

namespace {

// "2nd" for the call of a step.
std::string ordinal(int number) {
  // The last two digits come first because 11, 12 and 13 take "th" in every hundred: 112 gives
  // "112th", while 22 falls through to its last digit and gives "22nd".
  const int lastTwo = number % 100;
  const char* suffix = lastTwo >= 11 && lastTwo <= 13 ? "th"
                       : number % 10 == 1             ? "st"
                       : number % 10 == 2             ? "nd"
                       : number % 10 == 3             ? "rd"
                                                      : "th";
  return std::to_string(number) + suffix;
}

// The call's code as the step's own words would name it: "plugMain(17,".
std::string codeOf(const std::string& call) {
  // The comma stays in the result so that a prefix comparison can't confuse codes: "plugMain(1,"
  // does not match a step that begins "plugMain(17,". A call of another form gives an empty
  // string.
  const size_t comma = call.find(',');
  return call.rfind("plugMain(", 0) == 0 && comma != std::string::npos ? call.substr(0, comma + 1) : std::string();
}

}  // namespace

// Gives an empty string only when neither a call nor a step was recorded. With a call,
// lastCallReturned chooses between "during" (the process ended inside the call) and "outside any
// plug-in call" (it ended in the test's own code after the call).
std::string TestOutcome::whereItWas() const {
  const std::string step = lastStep.empty() ? std::string("(none said)") : lastStep;
  if (lastCall.empty()) return lastStep.empty() ? std::string() : "during: " + lastStep;
  // A step that names the code of the call says it, in the test's own words.
  const bool stepNamesTheCall = !codeOf(lastCall).empty() && lastStep.rfind(codeOf(lastCall), 0) == 0;
  // The count tells apart repeated calls within one step: a crash in the third one reads "the 3rd
  // plug-in call of the step".
  const std::string nth = "the " + ordinal(callsInStep) + " plug-in call of the step";
  if (!lastCallReturned) return "during: " + (stepNamesTheCall ? step : lastCall + ", " + nth + ": " + step);
  return "outside any plug-in call, in the step: " + step + " (its last plug-in call, " +
         (stepNamesTheCall ? std::string() : lastCall + ", ") + nth + ", had returned)";
}

namespace {

// Brings its own leading space, so callers append it directly and an unknown place leaves no
// trailing blank.
std::string during(const TestOutcome& outcome) {
  const std::string where = outcome.whereItWas();
  return where.empty() ? std::string() : " " + where;
}

}  // namespace

// A clean process ending is not enough: the test must also have reported that it finished, since a
// process can exit with status 0 in the middle of a test.
bool TestOutcome::passed() const { return ending == TestEnding::Finished && finished && failures.empty(); }

TestStatus TestOutcome::status() const {
  // Failure is tested before the skip reason, so a test that recorded a failure and then skipped
  // counts as failed.
  if (!passed()) return TestStatus::Failed;
  return skippedBecause().empty() ? TestStatus::Passed : TestStatus::Skipped;
}

std::string TestOutcome::skippedBecause() const {
  if (!environmentProblem.empty()) return "the environment: " + environmentProblem;
  return skipReason;
}

namespace {

// After a crash or a hang: the case it was in and the planned cases after it.
std::vector<std::string> untriedCases(const TestOutcome& outcome) {
  std::vector<std::string> lines;
  // Without a plan, or before the first case began, there is nothing to compare, so no line is
  // given.
  if (outcome.plannedCases.empty() || outcome.casesStarted.empty()) return lines;
  const std::string& last = outcome.casesStarted.back();
  // When the last step is the case's own name, the place in the ending's message already shows it.
  if (last != outcome.lastStep) lines.push_back("it ended in the case " + last);
  std::string untried;
  size_t count = 0;
  for (const std::string& name : outcome.plannedCases) {
    // With A, B and C planned and A and B started, B is named as the case it ended in and the list
    // reads "not tried (1 of 3 cases): C".
    if (std::find(outcome.casesStarted.begin(), outcome.casesStarted.end(), name) != outcome.casesStarted.end())
      continue;
    untried += (count++ ? ", " : "") + name;
  }
  if (count > 0)
    lines.push_back("not tried (" + std::to_string(count) + " of " + std::to_string(outcome.plannedCases.size()) +
                    " cases): " + untried);
  return lines;
}

}  // namespace

std::vector<std::string> TestOutcome::problems() const {
  std::vector<std::string> list = endingProblems();
  const std::vector<std::string> texts = failures.texts();
  list.insert(list.end(), texts.begin(), texts.end());
  return list;
}

std::vector<std::string> TestOutcome::foldedProblems(size_t examplesShown) const {
  std::vector<std::string> list = endingProblems();
  const std::vector<std::string> lines = failures.folded(examplesShown);
  list.insert(list.end(), lines.begin(), lines.end());
  return list;
}

std::vector<std::string> TestOutcome::endingProblems() const {
  std::vector<std::string> list;
  char limit[32];
  std::snprintf(limit, sizeof limit, "%.0f", timeLimitSeconds);
  switch (ending) {
    case TestEnding::Finished:
      // Status 0 without the finish report means that something ended the process before the
      // test's end; a finished test adds no line here.
      if (!finished)
        list.push_back("the test process ended early with status 0 (did the plug-in call exit?)" + during(*this));
      break;
    case TestEnding::ExitedBadly:
      // This status is the one runTestAndExit() uses when its writer has lost the channel, so it
      // gets its own explanation before the general one for bad exits.
      if (exitStatus == resultChannelLostStatus) {
        list.push_back(
            "the plug-in closed the validator's result channel, a file descriptor it did not open (the test process "
            "found it closed or naming another file), and the test could not report what it found" +
            during(*this));
        break;
      }
      list.push_back("the test process exited with status " + std::to_string(exitStatus) +
                     " (a sanitizer, valgrind or the plug-in ended it; see its output)" + during(*this));
      break;
    case TestEnding::Crashed:
      list.push_back("crashed with " + platform::crashName(signal) + during(*this));
      break;
    case TestEnding::TimedOut: {
      // A hang when the child fell silent (its steps are its heartbeat) for
      // half its limit or 5 s, whichever is less; else it ran out of time
      // while still going.
      const double silent = seconds - std::max(0.0, lastProgressSeconds);
      char silence[32];
      std::snprintf(silence, sizeof silence, "%.0f", silent);
      if (silent >= std::min(5.0, timeLimitSeconds / 2))
        list.push_back(std::string("made no progress for ") + silence + " s and was killed at its time limit of " +
                       limit + " s (a hang)" + during(*this));
      else
        list.push_back(std::string("ran out of its time: killed at its time limit of ") + limit +
                       " s while still making progress (its last step " + silence + " s before)" + during(*this));
      break;
    }
    case TestEnding::NotStarted:
      list.push_back("no test process could be started" +
                     (startFailure.empty() ? std::string() : ": " + startFailure));
      break;
  }
  // Left out after a complete run, where a planned case that did not start is no sign of an
  // interruption.
  if (ending != TestEnding::Finished || !finished) {
    const std::vector<std::string> untried = untriedCases(*this);
    list.insert(list.end(), untried.begin(), untried.end());
  }
  return list;
}

}  // namespace validator
