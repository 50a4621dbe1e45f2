// Starting a test process can fail for a moment: under wine about one start in
// 16,000 dies before it runs, and CreateProcessW then reports an internal
// error. The launchers try again a few times, and when every attempt failed
// they say what failed instead of only that nothing started.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace validator {

struct StartAttempts {
  int made = 0;
  std::vector<std::string> failures;  // what failed, one text per failed attempt, in order

  bool started() const { return made > static_cast<int>(failures.size()); }
  // The failures on one line, a failure repeated in a row once with its count:
  // "CreateProcessW failed: Internal error (error 1359), in each of 4 attempts".
  std::string describeFailures() const;
};

// Calls `attempt` until it starts the process (it returns an empty text) or
// `limit` attempts have failed (each returns what failed), pausing between
// attempts.
StartAttempts startWithRetries(int limit, std::chrono::milliseconds pause,
                               const std::function<std::string()>& attempt);

}  // namespace validator
