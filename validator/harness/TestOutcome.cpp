#include "TestOutcome.h"

#include "CrashName.h"

#include <cstdio>

namespace validator {

namespace {

std::string during(const std::string& step) { return step.empty() ? std::string() : " during: " + step; }

}  // namespace

bool TestOutcome::passed() const { return ending == TestEnding::Finished && finished && failures.empty(); }

std::vector<std::string> TestOutcome::problems() const {
  std::vector<std::string> list;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.0f", timeLimitSeconds);
  switch (ending) {
    case TestEnding::Finished:
      if (!finished)
        list.push_back("the test process ended early with status 0 (did the plug-in call exit?)" + during(lastStep));
      break;
    case TestEnding::ExitedBadly:
      list.push_back("the test process exited with status " + std::to_string(exitStatus) +
                     " (a sanitizer, valgrind or the plug-in ended it; see its output)" + during(lastStep));
      break;
    case TestEnding::Crashed:
      list.push_back("crashed with " + crashName(signal) + during(lastStep));
      break;
    case TestEnding::TimedOut:
      list.push_back(std::string("did not finish within its time limit of ") + seconds + " s and was killed (a hang)" +
                     during(lastStep));
      break;
    case TestEnding::NotStarted:
      list.push_back("no test process could be started" +
                     (startFailure.empty() ? std::string() : ": " + startFailure));
      break;
  }
  list.insert(list.end(), failures.begin(), failures.end());
  return list;
}

}  // namespace validator
