// What the parent learns about one test run in a child process.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "validator/Figures.h"
#include "validator/ProblemTally.h"

namespace validator {

enum class TestEnding {
  Finished,     // the child exited with status 0
  ExitedBadly,  // the child exited with another status (a sanitizer or valgrind error, exit())
  Crashed,      // the child was ended by a signal, or stopped by one (POSIX), or by an exception (Windows)
  TimedOut,     // the child did not finish within its time limit and was killed
  NotStarted,   // no child could be made
};

enum class TestStatus { Passed, Failed, Skipped };

struct TestOutcome {
  TestEnding ending = TestEnding::NotStarted;
  int exitStatus = 0;
  int signal = 0;         // of a crash: the signal number, or the Windows exception code
  bool finished = false;  // the test body ran to its end and said so
  double seconds = 0.0;
  double timeLimitSeconds = 0.0;
  // When the child last said something (a step, a failure), in seconds from
  // its start; -1 when it never did. A timeout long after it is a hang.
  double lastProgressSeconds = -1.0;
  std::string lastStep;  // what the child was doing when it last said
  // The last plug-in call of that step (empty when it made none), whether it
  // returned, and how many calls the step made up to it (1 for the first).
  std::string lastCall;
  bool lastCallReturned = false;
  int callsInStep = 0;
  ProblemTally failures;  // what the test found, counted by kind
  std::vector<std::string> notes;
  Figures figures;
  std::string output;              // what the child (the plug-in, the driver) wrote to stdout and stderr
  std::string startFailure;        // of NotStarted: the calls that failed and the system's reasons
  std::string stopsRun;            // when set, why no later test of the run can say more (the plug-in does not load)
  std::string skipReason;          // when set, why the test does not apply to this plug-in
  bool skippedAsTooSlow = false;   // a heavy test skipped because its workload did not fit its budget
  std::string environmentProblem;  // when set, what of the machine kept the test from running
  std::vector<std::string> plannedCases;  // the cases the test meant to try, in order
  std::vector<std::string> casesStarted;  // those it began, in order
  std::map<std::string, std::string> facts;

  bool passed() const;
  // Where the child was when it last said: the step, and the plug-in call in
  // it, whether the call was still running or had returned. Empty when the
  // child said nothing.
  std::string whereItWas() const;
  // Skipped when the test does not apply or the environment kept it from
  // running, failed when it found a fault, else passed.
  TestStatus status() const;
  // Why the test was skipped (empty unless it was).
  std::string skippedBecause() const;
  // A first line for how the child ended when it went wrong (with the case
  // it was in and the cases never tried), then every failure kept in full.
  std::vector<std::string> problems() const;
  // The same for a reader: the failures folded (ProblemTally::folded).
  std::vector<std::string> foldedProblems(size_t examplesShown) const;
  // Only the lines for how the child ended.
  std::vector<std::string> endingProblems() const;
};

}  // namespace validator
