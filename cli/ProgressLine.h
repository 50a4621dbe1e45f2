// A progress line on standard error for long runs: done/total, rate and time
// left, rewritten in place. Silent when standard error is not a terminal, so
// logs and pipes get no carriage returns.
#pragma once

#include <chrono>
#include <string>

class ProgressLine {
 public:
  // `what` names the unit ("frame", "cell"); `total` is how many there will be.
  ProgressLine(std::string what, long total);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `done` units are finished; `label` says which one ("frame 120").
  void update(long done, const std::string& label);
  // Clears the line.
  void finish();

 private:
  using Clock = std::chrono::steady_clock;
  std::string what;
  long total;
  bool enabled;
  bool shown = false;
  Clock::time_point started;
  Clock::time_point lastShown;
};

// "1h02m", "3m05s", "12s".
std::string formatDuration(double seconds);
