// Which host frames a render keeps, and times in seconds turned into them.
// A host shows one plug-in frame every 1/HZ s (the host rate, a ratio such as
// 60000/1001 too), so frame N is on screen from (N - 1)/HZ s to N/HZ s. A
// still or a numbered sequence keeps host frames as they come; a video, or a
// sequence at a rate of its own (--fps), at F frames a second keeps, for each of
// its frames, the host frame on screen at that frame's time, so that it plays
// at the speed a host shows: every HZ/F-th host frame, and where HZ/F is no
// whole number (60 Hz at 25 fps, or at 29.97 fps) steps of the two whole
// numbers around it (2 and 3, or 2 and 3 once in 1000 frames), as a recording
// of the host's screen would.
#pragma once

#include <optional>
#include <string>

#include "platform/Result.h"
#include "timing/FrameRange.h"
#include "timing/FrameRate.h"

namespace timing {

struct FrameSchedule {
  long first = 1;             // host frame of the first kept frame
  long count = 1;             // frames kept
  FrameRate hostRate{60, 1};  // host frames a second
  FrameRate videoRate{};      // a video's or sequence's rate; not asked: every host frame from `first` on
  std::string asked{};        // how times in seconds were taken ("on screen at 1 s at 60 Hz"), for messages
  // At a video rate: the frames of that rate before the first kept one, on
  // the timeline its first frame began (a sequence resumed at its frame 113
  // has 112), so that the host frames of the kept ones are those the whole
  // sequence would have had.
  long videoFramesBefore = 0;
  // A sequence at a video rate (--fps without a video): its files are
  // numbered by the frames of that rate, not by host frames.
  bool filesByVideoFrame = false;

  // The host frame of kept frame `position` (0 .. count - 1; before 0, the
  // frames a video would have had before its first).
  long hostFrameAt(long position) const;
  long last() const { return hostFrameAt(count - 1); }
  // The host frames from the first kept one to the last.
  FrameRange span() const { return {first, last()}; }
  // The number of kept frame `position` in a sequence's file names: its host
  // frame, or with `filesByVideoFrame` its frame of the video rate, counted from 1.
  long fileNumberAt(long position) const;
  // The file numbers from the first kept frame's to the last's.
  FrameRange fileNumbers() const { return {fileNumberAt(0), fileNumberAt(count - 1)}; }
  // Whether --range FIRST:LAST of file numbers gives the same frames as this
  // schedule does: for host frames always, by video frame when its timeline
  // began at host frame 1 (no --start); never for a video's sampled host frames.
  bool rangeOfFileNumbersRepeatsIt() const;
  // Seconds the kept frames last: count / the video's rate, or the host frames' time.
  double seconds() const;
};

// Host frames `first` to `last` as a video at `videoRate`.
FrameSchedule videoSchedule(const FrameRange& hostFrames, const FrameRate& hostRate, const FrameRate& videoRate);

// Frames `first` to `last` of a sequence at `videoRate`, counted from 1 on
// the timeline that begins at host frame 1, its files numbered so: what
// --range and --frames give a sequence at --fps.
FrameSchedule sequenceFramesSchedule(const FrameRange& sequenceFrames, const FrameRate& hostRate,
                                     const FrameRate& videoRate);

// A time in seconds as written on the command line ("2", "0.5", "12.25"), kept
// exactly in millionths so that turning it into frames never rounds.
struct Seconds {
  long long micros = 0;
};

// A failure whose message says what a time may be (without the text: the
// caller names where it came from) for anything but a plain decimal from 0 to
// 10000000 with at most 6 decimals.
platform::Result<Seconds> parseSeconds(const std::string& text);

// The host frame on screen `time` after frame 1 began: 1 + floor(time x rate).
long long hostFrameAtTime(Seconds time, const FrameRate& hostRate);

// The seconds `frames` host frames last at `hostRate`.
double secondsOf(long long frames, const FrameRate& hostRate);

// Frames of `rate` in `duration`, when that is a whole number of them.
std::optional<long long> wholeFramesIn(Seconds duration, const FrameRate& rate);
// The whole number of frames of `rate` nearest to `duration`, at least 1.
long long nearestFramesIn(Seconds duration, const FrameRate& rate);

// "2 s", "0.5 s", "1.667 s".
std::string formatSeconds(double seconds);

}  // namespace timing
