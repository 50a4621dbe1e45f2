/*
 * Rewrites one terminal line with the count, rate and estimated time left; update() draws it, and
 * finish() or the destructor erases it.
 */
#include "ProgressLine.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

std::string formatDuration(double seconds) {
  // Rounding comes before the unit is chosen, so 59.7 gives 1m00s and not 60s; a negative time
  // counts as 0.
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
    : what(std::move(what)), total(total), enabled(isatty(STDERR_FILENO) == 1),
      started(Clock::now()), lastShown(started) {}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::update(long done, const std::string& label) {
  if (!enabled) return;
  // The first update and one that reaches total are shown without waiting.
  const Clock::time_point now = Clock::now();
  // A few times a second is enough to read, and keeps the terminal cheap.
  if (shown && done < total && now - lastShown < std::chrono::milliseconds(200)) return;
  lastShown = now;
  shown = true;
  const double elapsed = std::chrono::duration<double>(now - started).count();
  const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0.0;
  // The average so far is taken to hold: 30 of 120 done in 10 s is 3/s, so the other 90 need 30 s.
  const double left = rate > 0 ? static_cast<double>(total - done) / rate : 0.0;
  std::fprintf(stderr, "\r\033[K%s  %ld/%ld %ss  %.1f/s  %s left", label.c_str(), done, total,
               what.c_str(), rate, formatDuration(left).c_str());
  std::fflush(stderr);
}

void ProgressLine::finish() {
  if (!shown) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown = false;
}
