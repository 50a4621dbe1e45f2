// A progress line on standard error for long runs: done/total, rate and time
// left, rewritten in place. Silent when standard error is not a terminal, so
// logs and pipes get no carriage returns.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace reporting {

class ProgressLine {
 public:
  // `what` names the unit ("frame", "cell"); `total` is how many there will be.
  ProgressLine(std::string what, long total);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `done` units are finished; `label` says which one ("frame 120").
  void update(long done, const std::string& label);
  // Shows `step` and how far it is in place of the count, for a step inside
  // one long unit ("frame 1: writing big.png", "40%"); a new step shows at once.
  void showStep(const std::string& step, const std::string& detail);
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
  std::string lastStep;
};

// "1h02m", "3m05s", "12s".
std::string formatDuration(double seconds);

// Calls `tick` with the seconds since it started, at once and then four times
// a second on a thread of its own, until it goes: for a step that gives no progress of its
// own (one long draw call), while the thread that made it waits.
class ProgressTicker {
 public:
  explicit ProgressTicker(std::function<void(double seconds)> tick);
  ~ProgressTicker();
  ProgressTicker(const ProgressTicker&) = delete;
  ProgressTicker& operator=(const ProgressTicker&) = delete;

 private:
  std::mutex lock;
  std::condition_variable stopRequested;
  bool stopping = false;
  std::thread thread;
};

}  // namespace reporting
