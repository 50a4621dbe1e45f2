// Which host frames a render keeps, and times in seconds turned into them.
// A host shows one plug-in frame every 1/HZ s (the host rate), so frame N is
// on screen from (N - 1)/HZ s to N/HZ s. A still or a numbered sequence keeps
// host frames as they come; a video at F frames a second keeps, for each of
// its frames, the host frame on screen at that frame's time, so that it plays
// at the speed a host shows: every HZ/F-th host frame, and where HZ/F is no
// whole number (60 Hz at 25 fps) steps of the two whole numbers around it
// (2 and 3), as a recording of the host's screen would.
#pragma once

#include <optional>
#include <string>

#include "FrameRange.h"

struct FrameSchedule {
  long first = 1;           // host frame of the first kept frame
  long count = 1;           // frames kept
  int hostRate = 60;        // host frames a second
  int framesPerSecond = 0;  // a video's rate; 0: every host frame from `first` on
  std::string asked;        // how times in seconds were taken ("on screen at 1 s at 60 Hz"), for messages

  // The host frame of kept frame `position` (0 .. count - 1).
  long hostFrameAt(long position) const;
  long last() const { return hostFrameAt(count - 1); }
  // The host frames from the first kept one to the last.
  FrameRange span() const { return {first, last()}; }
  // Seconds the kept frames last: count / framesPerSecond, or the host frames' time.
  double seconds() const;
};

// Host frames `first` to `last` as a video at `framesPerSecond`.
FrameSchedule videoSchedule(const FrameRange& hostFrames, int hostRate, int framesPerSecond);

// A time in seconds as written on the command line ("2", "0.5", "12.25"), kept
// exactly in millionths so that turning it into frames never rounds.
struct Seconds {
  long long micros = 0;
};

// Nullopt and a one-line reason naming `option` in `error` for anything but a
// plain decimal from 0 to 10000000 with at most 6 decimals.
std::optional<Seconds> parseSeconds(const std::string& text, const std::string& option, std::string& error);

// The host frame on screen `time` after frame 1 began: 1 + floor(time x rate).
long long hostFrameAtTime(Seconds time, int hostRate);

// Frames of `rate` a second in `duration`, when that is a whole number of them.
std::optional<long long> wholeFramesIn(Seconds duration, int rate);

// "2 s", "0.5 s", "1.667 s".
std::string formatSeconds(double seconds);
