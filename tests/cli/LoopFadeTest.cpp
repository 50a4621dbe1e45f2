// A loop's crossfade: which kept frames mix in which lead-in frame, by how
// much, and where a clip must start for its lead-in to exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/Results.h"
#include "timing/LoopFade.h"

namespace {

// The last `fade` positions of the clip mix. Position p takes lead-in frame p - clip, with weight
// (p - (clip - fade) + 1) / fade. For a clip of 6 and a fade of 3, position 4 takes frame -2 at (4
// - 3 + 1) / 3 = 2/3. The last position has weight 1, so it shows frame -1 alone, and the loop
// goes on from there to frame 0.
TEST(LoopFade, TheTailMovesOneStepAFrameIntoTheFramesBeforeTheFirst) {
  struct Case {
    long clip;
    long fade;
    // (position, lead-in position, weight) for each position that mixes; the others mix nothing.
    std::vector<std::tuple<long, long, double>> mixes;
  };
  const Case cases[] = {
      {6, 3, {{3, -3, 1.0 / 3}, {4, -2, 2.0 / 3}, {5, -1, 1.0}}},
      {4, 1, {{3, -1, 1.0}}},
      {2, 2, {{0, -2, 0.5}, {1, -1, 1.0}}},
      {5, 4, {{1, -4, 0.25}, {2, -3, 0.5}, {3, -2, 0.75}, {4, -1, 1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fade) + " of " + std::to_string(c.clip));
    const auto loop = timing::planLoopFade(c.clip, c.fade);
    ASSERT_TRUE(testsupport::succeeded(loop));
    size_t next = 0;
    // One position beyond each end of the clip is asked for as well, and must mix nothing.
    for (long position = -1; position <= c.clip; ++position) {
      const auto mix = loop->mixAt(position);
      // `next` moves on only when its entry is met, so the mixes of a case must be listed by
      // rising position.
      if (next < c.mixes.size() && std::get<0>(c.mixes[next]) == position) {
        ASSERT_TRUE(mix) << "position " << position;
        EXPECT_EQ(mix->leadInPosition, std::get<1>(c.mixes[next]));
        EXPECT_DOUBLE_EQ(mix->weight, std::get<2>(c.mixes[next]));
        ++next;
      } else {
        // The message may read `mix` because gtest evaluates it only when the check fails, which
        // is when there is a mix.
        EXPECT_FALSE(mix) << "position " << position << " mixes in " << mix->leadInPosition;
      }
    }
  }
}

// A fade as long as the clip is still accepted, as the case of 2 in 2 above shows; one frame more
// is refused, and so is a fade of 0 frames.
TEST(LoopFade, AFadeLongerThanTheClipIsRefused) {
  const auto refused = timing::planLoopFade(10, 11);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.message(),
            "--loop fades over 11 frames, but the clip has 10; make the fade no longer than the clip");
  EXPECT_FALSE(timing::planLoopFade(10, 0));
}

TEST(LoopFade, TheClipStartsLateEnoughForItsLeadIn) {
  struct Case {
    timing::FrameSchedule kept;
    long fade;
    long delay;
  };
  // The delay is what brings the earliest lead-in frame up to host frame 1, and 0 when it is there
  // already. At 29.97 fps, 15 video frames reach back 31 host frames: from frame 1 to -30, which
  // needs 31, and from frame 32 to 1, which needs none.
  const Case cases[] = {
      {{1, 120, {60, 1}, {}, ""}, 30, 30},  // host frames -29 .. 0 before frame 1
      {{31, 120, {60, 1}, {}, ""}, 30, 0},  // frames 1 .. 30
      {{40, 120, {60, 1}, {}, ""}, 30, 0},
      {{1, 60, {60, 1}, {30, 1}, ""}, 15, 30},        // 15 video frames at 30 fps: 30 host frames
      {{1, 60, {60, 1}, {30000, 1001}, ""}, 15, 31},  // floor(-15 x 2.002) = -31
      {{32, 60, {60, 1}, {30000, 1001}, ""}, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kept.first) + " at " + c.kept.videoRate.ratio());
    EXPECT_EQ(timing::loopStartDelay(c.kept, c.fade), c.delay);
  }
}

// Each channel is own x (1 - weight) + lead-in x weight: at 0.25 the first is 0 x 0.75 + 1 x 0.25.
// Values and weights here are exact in binary, so the floats can be compared for equality.
TEST(LoopFade, MixedPicturesAreTheWeightedSums) {
  host::Picture own{1, 1, {0.0f, 1.0f, 0.5f, 1.0f}};
  host::Picture leadIn{1, 1, {1.0f, 0.0f, 0.5f, 1.0f}};
  EXPECT_EQ(timing::mixedPicture(own, leadIn, 0.25).rgba, (std::vector<float>{0.25f, 0.75f, 0.5f, 1.0f}));
  EXPECT_EQ(timing::mixedPicture(own, leadIn, 1.0).rgba, leadIn.rgba);
}

}  // namespace
