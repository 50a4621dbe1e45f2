/*
 * Works out which frames at a clip's end are crossfaded for a loop, with which lead-in frame and
 * weight, and mixes the pictures.
 */
#include "timing/LoopFade.h"

#include <algorithm>

namespace timing {

std::optional<LoopFade::Mix> LoopFade::mixAt(long position) const {
  const long k = position - (clipFrames - fadeFrames);
  if (fadeFrames <= 0 || k < 0 || position >= clipFrames) return std::nullopt;
  // With 100 frames and a fade of 10, position 90 takes lead-in frame -10 at weight 0.1, and
  // position 99 takes frame -1 at 1.0.
  return Mix{k - fadeFrames, static_cast<double>(k + 1) / static_cast<double>(fadeFrames)};
}

platform::Result<LoopFade> planLoopFade(long clipFrames, long fadeFrames) {
  if (fadeFrames < 1 || fadeFrames > clipFrames)
    return platform::fail("--loop fades over " + std::to_string(fadeFrames) + " frames, but the clip has " +
                          std::to_string(clipFrames) + "; make the fade no longer than the clip");
  return LoopFade{clipFrames, fadeFrames};
}

host::Picture mixedPicture(const host::Picture& own, const host::Picture& leadIn, double weight) {
  if (weight >= 1.0) return leadIn;
  host::Picture mixed = own;
  const float w = static_cast<float>(weight);
  for (size_t i = 0; i < mixed.rgba.size() && i < leadIn.rgba.size(); ++i)
    mixed.rgba[i] = (1.0f - w) * own.rgba[i] + w * leadIn.rgba[i];
  return mixed;
}

long loopStartDelay(const FrameSchedule& kept, long fadeFrames) {
  // A first lead-in frame at host frame -4 needs a start 1 - (-4) = 5 frames later.
  return std::max(0L, 1 - kept.hostFrameAt(-fadeFrames));
}

}  // namespace timing
