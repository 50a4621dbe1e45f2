// A clip that loops: its last frames are crossfaded, one step more each
// frame, into the frames that came just before its first, so that its last
// frame is the frame before the first and the clip, played on repeat, runs
// on across the cut as smoothly as between any two of its frames. The clip
// keeps its length; only its tail changes.
//
// With a clip of N frames and a fade of L (1 <= L <= N), kept frame
// N - L + k (k = 0 .. L - 1) is (1 - w) x its own picture + w x the picture
// of lead-in frame k - L (before the first), with w = (k + 1) / L: the first
// frame of the fade moves 1/L of the way, the last (k = L - 1) is the
// lead-in frame -1 alone, whose next frame is the clip's first.
#pragma once

#include <optional>
#include <string>

#include "host/Picture.h"
#include "platform/Result.h"
#include "timing/FrameSchedule.h"

namespace timing {

struct LoopFade {
  long clipFrames = 0;  // N
  long fadeFrames = 0;  // L

  struct Mix {
    long leadInPosition;  // the position before the first (-L .. -1) mixed in
    double weight;        // of the lead-in picture, (0, 1]
  };
  // What kept frame `position` (0 .. N - 1) mixes in; nullopt before the fade.
  std::optional<Mix> mixAt(long position) const;
};

// The fade of `fadeFrames` frames over a clip of `clipFrames`; a failure that
// says so when the fade is longer than the clip.
platform::Result<LoopFade> planLoopFade(long clipFrames, long fadeFrames);

// How many host frames the clip of `kept` must start later so that the
// `fadeFrames` lead-in frames before its first are frames a host shows (from
// frame 1 on); 0 when they are.
long loopStartDelay(const FrameSchedule& kept, long fadeFrames);

// (1 - weight) x `own` + weight x `leadIn`, pixel by pixel, of two pictures of one size.
host::Picture mixedPicture(const host::Picture& own, const host::Picture& leadIn, double weight);

}  // namespace timing
