// --range FIRST:LAST as the command line gives it.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/Results.h"
#include "timing/FrameRange.h"

namespace {

// Both ends must lie in 1 to timing::largestFrameNumber, and the two may be equal, so the cases
// sit on each limit: 1 alone as a start, the largest alone as both ends.
TEST(FrameRange, FirstAndLastAreFramesFromOneToTheLargest) {
  struct Case {
    const char* text;
    long first;
    long last;
  };
  const Case cases[] = {
      {"1:10", 1, 10},
      {"5:5", 5, 5},
      {"120:3600", 120, 3600},
      {"1:100000000", 1, timing::largestFrameNumber},
      {"100000000:100000000", timing::largestFrameNumber, timing::largestFrameNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto range = timing::parseFrameRange(c.text);
    // ASSERT ends the test at a refused text, because the lines below dereference the result.
    ASSERT_TRUE(testsupport::succeeded(range));
    EXPECT_EQ(range->first, c.first);
    EXPECT_EQ(range->last, c.last);
    // Both ends belong to the range: 5:5 counts 1 frame and 120:3600 counts 3600 - 120 + 1 = 3481.
    EXPECT_EQ(range->count(), c.last - c.first + 1);
  }
}

// The check of each number comes before the check of their order. 1:0 runs backwards too, but gets
// the general message because 0 is no frame; 10:9 has two good frames and is told about its order.
TEST(FrameRange, AnythingElseIsRefusedWithItsReason) {
  const std::string notARange = "' is not a frame range FIRST:LAST with frames from 1 to 100000000";
  struct Case {
    const char* text;
    std::string error;
  };
  const Case cases[] = {
      {"10", "'10" + notARange},
      {"", "'" + notARange},
      {"1:", "'1:" + notARange},
      {":5", "':5" + notARange},
      {"0:5", "'0:5" + notARange},
      {"1:0", "'1:0" + notARange},
      {"-1:5", "'-1:5" + notARange},
      {"+1:5", "'+1:5" + notARange},
      {"1:+5", "'1:+5" + notARange},
      {"1:5x", "'1:5x" + notARange},
      {"1.5:3", "'1.5:3" + notARange},
      {"1:2:3", "'1:2:3" + notARange},
      {"1:100000001", "'1:100000001" + notARange},
      {"1:99999999999999999999", "'1:99999999999999999999" + notARange},
      {"a:b", "'a:b" + notARange},
      {"10:9", "the frame range 10:9 ends before it starts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto refused = timing::parseFrameRange(c.text);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), c.error);
  }
}

}  // namespace
