/*
 * Rewrites one line on standard error in place, and runs a callback on a timer. update() and
 * showStep() share the throttle time and the shown flag, so either can replace the other's text,
 * and finish() clears both line and flag. ProgressTicker calls what it is given from its own
 * thread until its destructor stops and joins that thread.
 */
#include "reporting/ProgressLine.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "platform/InterruptCleanup.h"

namespace reporting {

std::string formatDuration(double seconds) {
  // Rounded before it is split, so 59.6 becomes 60 and reads "1m00s", not "60s"; negative times
  // count as 0.
  const long whole = std::lround(seconds < 0 ? 0 : seconds);
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ldh%02ldm", whole / 3600, (whole / 60) % 60);
  else if (whole >= 60)
    std::snprintf(text, sizeof text, "%ldm%02lds", whole / 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%lds", whole);
  return text;
}

ProgressLine::ProgressLine(std::string what, long total)
    : what(std::move(what)),
      total(total),
      enabled(isatty(STDERR_FILENO) == 1),
      started(Clock::now()),
      lastShown(started) {}

ProgressLine::~ProgressLine() { finish(); }

// The rate is the average since construction: 30 of 120 done after 10 s gives 3.0/s and 30s left.
// The first line shown and the call that reaches the total skip the throttle.
void ProgressLine::update(long done, const std::string& label) {
  if (!enabled) return;
  const Clock::time_point now = Clock::now();
  // A few times a second is enough to read, and keeps the terminal cheap.
  if (shown && done < total && now - lastShown < std::chrono::milliseconds(200)) return;
  lastShown = now;
  shown = true;
  const double elapsed = std::chrono::duration<double>(now - started).count();
  const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0.0;
  const double left = rate > 0 ? static_cast<double>(total - done) / rate : 0.0;
  platform::setInterruptLineOpen(true);
  std::fprintf(stderr, "\r\033[K%s  %ld/%ld %ss  %.1f/s  %s left", label.c_str(), done, total, what.c_str(), rate,
               formatDuration(left).c_str());
  std::fflush(stderr);
}

void ProgressLine::showStep(const std::string& step, const std::string& detail) {
  if (!enabled) return;
  const Clock::time_point now = Clock::now();
  if (shown && step == lastStep && now - lastShown < std::chrono::milliseconds(200)) return;
  lastShown = now;
  lastStep = step;
  shown = true;
  platform::setInterruptLineOpen(true);
  std::fprintf(stderr, "\r\033[K%s %s", step.c_str(), detail.c_str());
  std::fflush(stderr);
}

void ProgressLine::finish() {
  if (!shown) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  platform::setInterruptLineOpen(false);
  shown = false;
}

ProgressTicker::ProgressTicker(std::function<void(double seconds)> tick) {
  // The thread never takes the interruption signals: their handler runs on the main thread.
  const platform::InterruptsHeldBack heldBack;
  thread = std::thread([this, tick = std::move(tick)] {
    const auto started = std::chrono::steady_clock::now();
    // Held during each tick and released only while waiting, so the destructor cannot set the flag
    // until a running tick has returned.
    std::unique_lock<std::mutex> guard(lock);
    tick(0.0);
    while (!stopRequested.wait_for(guard, std::chrono::milliseconds(250), [this] { return stopping; }))
      tick(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  });
}

ProgressTicker::~ProgressTicker() {
  {
    std::lock_guard<std::mutex> guard(lock);
    // Set under the lock, so the change cannot fall between the thread's check and its wait and
    // leave the notice unheard.
    stopping = true;
  }
  stopRequested.notify_one();
  thread.join();
}

}  // namespace reporting
