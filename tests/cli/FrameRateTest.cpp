// Frame rates and picture sizes as the command line gives them, and the host
// frames a video at such a rate keeps.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/FrameSize.h"
#include "testsupport/Results.h"
#include "timing/FrameRate.h"
#include "timing/FrameSchedule.h"

namespace {

TEST(FrameRate, WholeDecimalBroadcastAndRatioFormsAreKeptExactly) {
  struct Case {
    const char* text;
    long long numerator;
    long long denominator;
    const char* shown;
  };
  const Case cases[] = {
      {"30", 30, 1, "30"},
      {"1", 1, 1, "1"},
      {"240", 240, 1, "240"},
      {"30.0", 30, 1, "30"},
      {"12.5", 25, 2, "12.5"},
      {"23.976", 24000, 1001, "23.976"},
      {"23.98", 24000, 1001, "23.976"},
      {"29.97", 30000, 1001, "29.97"},
      {"59.94", 60000, 1001, "59.94"},
      {"119.88", 120000, 1001, "119.88"},
      {"24000/1001", 24000, 1001, "23.976"},
      {"30000/1001", 30000, 1001, "29.97"},
      {"60000/1001", 60000, 1001, "59.94"},
      {"60/2", 30, 1, "30"},
      {"25/1", 25, 1, "25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto rate = timing::parseFrameRate(c.text);
    ASSERT_TRUE(testsupport::succeeded(rate));
    EXPECT_EQ(rate->numerator, c.numerator);
    EXPECT_EQ(rate->denominator, c.denominator);
    EXPECT_EQ(rate->text(), c.shown);
    EXPECT_EQ(rate->ratio(), std::to_string(c.numerator) + "/" + std::to_string(c.denominator));
  }
}

TEST(FrameRate, AWrongRateSaysWhatIsAcceptedInOneLine) {
  for (const char* text : {"0", "241", "0.5", "29.5x", "", "x", "30/0", "0/1001", "1/2", "300000/1001", "-30",
                           "29.9701", "30/1001/1", "1e3", "2400000/1"}) {
    SCOPED_TRACE(text);
    const auto refused = timing::parseFrameRate(text);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(),
              "'" + std::string(text) +
                  "' is no frame rate: a frame rate is a whole number or a decimal from 1 to 240 (30, "
                  "12.5), a broadcast rate (23.976, 29.97, 59.94) or a ratio (24000/1001, 30000/1001, "
                  "60000/1001)");
  }
}

TEST(FrameRate, ADecimalNearABroadcastRateNamesIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"29.7", "29.97"}, {"29.9", "29.97"},   {"30.2", "29.97"},  {"23.9", "23.976"}, {"24.1", "23.976"},
      {"59.5", "59.94"}, {"119.5", "119.88"}, {"47.9", "47.952"}, {"29.97", ""},      {"30000/1001", ""},
      {"30", ""},        {"24", ""},          {"25.5", ""},       {"29.6", ""},       {"29.5", ""},
      {"12.5", ""},      {"50.5", ""},
  };
  for (const auto& [text, meant] : cases) {
    SCOPED_TRACE(text);
    const auto rate = timing::parseFrameRate(text);
    ASSERT_TRUE(testsupport::succeeded(rate));
    const auto near = timing::nearBroadcastRate(*rate);
    EXPECT_EQ(near ? near->text() : std::string(), meant);
  }
}

// Host rates as videos' rates are written, up to 1000 Hz; video frames at a
// broadcast host rate, and times in seconds at it.
TEST(FrameRate, HostRatesAreRatiosToo) {
  const std::pair<const char*, timing::FrameRate> taken[] = {
      {"60", {60, 1}},
      {"59.94", {60000, 1001}},
      {"60000/1001", {60000, 1001}},
      {"30000/1001", {30000, 1001}},
      {"144", {144, 1}},
      {"1000", {1000, 1}},
      {"47.5", {95, 2}},
  };
  for (const auto& [text, rate] : taken) {
    SCOPED_TRACE(text);
    const auto parsed = timing::parseHostRate(text);
    ASSERT_TRUE(testsupport::succeeded(parsed));
    EXPECT_EQ(*parsed, rate);
  }
  for (const char* text : {"0", "1001", "59,94", "", "60/0", "fast"}) {
    SCOPED_TRACE(text);
    const auto refused = timing::parseHostRate(text);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(),
              "'" + std::string(text) +
                  "' is no host rate: a host rate is a whole number or a decimal from 1 to 1000 (60, 50, 144), "
                  "a broadcast rate (59.94, 29.97) or a ratio (60000/1001, 30000/1001)");
  }
  const timing::FrameRate ntsc{60000, 1001};
  // 29.97 fps at 59.94 Hz is every 2nd host frame, exactly.
  const timing::FrameSchedule half = timing::videoSchedule({1, 1000}, ntsc, {30000, 1001});
  EXPECT_EQ(half.count, 500);
  for (long position = 0; position < half.count; ++position) ASSERT_EQ(half.hostFrameAt(position), 1 + 2 * position);
  // 30 fps at 59.94 Hz: steps of 1.998 host frames, video frame 500 on host frame 1 + floor(999).
  const timing::FrameSchedule thirty = timing::videoSchedule({1, 2000}, ntsc, {30, 1});
  EXPECT_EQ(thirty.hostFrameAt(1), 2);
  EXPECT_EQ(thirty.hostFrameAt(500), 1 + 999);
  // 1 s at 59.94 Hz begins on host frame 1 + floor(59.94); 1001 s on 1 + 60000.
  EXPECT_EQ(timing::hostFrameAtTime(timing::Seconds{1000000}, ntsc), 60);
  EXPECT_EQ(timing::hostFrameAtTime(timing::Seconds{1001000000}, ntsc), 60001);
  EXPECT_DOUBLE_EQ(timing::secondsOf(60000, ntsc), 1001.0);
}

TEST(FrameSize, SizesAreWidthByHeightOrACommonName) {
  struct Case {
    const char* text;
    int width;
    int height;
  };
  const Case cases[] = {
      {"1920x1080", 1920, 1080}, {"64X36", 64, 36},     {"1x1", 1, 1},      {"16384x16384", 16384, 16384},
      {"720p", 1280, 720},       {"1080p", 1920, 1080}, {"4k", 3840, 2160}, {"4K", 3840, 2160},
      {"vertical", 1080, 1920},  {"square", 1080, 1080}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto size = cli::parseFrameSize(c.text, 16384);
    ASSERT_TRUE(testsupport::succeeded(size));
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
  for (const char* text : {"1920", "1920x", "x1080", "0x10", "16385x10", "19 20x1080", "1920x1080x3", "8k", ""}) {
    SCOPED_TRACE(text);
    const auto refused = cli::parseFrameSize(text, 16384);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(),
              "'" + std::string(text) +
                  "' is no size: a size is WIDTHxHEIGHT or a name: 720p (1280x720), 1080p (1920x1080), 4k "
                  "(3840x2160), vertical (1080x1920), square (1080x1080), each side from 1 to 16384");
  }
}

// A sequence at a video rate counted in its own frames: frames 113 to 600 of
// it are host frames the whole sequence has at those places, numbered 113 on.
TEST(FrameSchedule, ASequencesFramesAtARateAreThoseOfTheWholeSequence) {
  for (const timing::FrameRate& rate : {timing::FrameRate{30000, 1001}, timing::FrameRate{25, 1},
                                        timing::FrameRate{60, 1}, timing::FrameRate{120, 1}}) {
    SCOPED_TRACE(rate.ratio());
    const timing::FrameSchedule whole = timing::sequenceFramesSchedule({1, 600}, {60, 1}, rate);
    const timing::FrameSchedule resumed = timing::sequenceFramesSchedule({113, 600}, {60, 1}, rate);
    EXPECT_EQ(whole.count, 600);
    EXPECT_EQ(resumed.count, 488);
    EXPECT_EQ(resumed.fileNumbers().first, 113);
    EXPECT_EQ(resumed.fileNumbers().last, 600);
    for (long position = -3; position < resumed.count; ++position)
      ASSERT_EQ(resumed.hostFrameAt(position), whole.hostFrameAt(position + 112)) << position;
    EXPECT_TRUE(whole.rangeOfFileNumbersRepeatsIt());
    EXPECT_TRUE(resumed.rangeOfFileNumbersRepeatsIt());
  }
  // 29.97 fps: frame 113 is on screen 112 x 1001 / 30000 s in, host frame 1 + floor(224.224).
  EXPECT_EQ(timing::sequenceFramesSchedule({113, 600}, {60, 1}, {30000, 1001}).first, 225);
  // Started at 1 s, its frames are not those of a sequence from host frame 1;
  // a video's are host frames, not numbered by its rate.
  timing::FrameSchedule started = timing::videoSchedule({61, 120}, {60, 1}, {30000, 1001});
  EXPECT_FALSE(started.rangeOfFileNumbersRepeatsIt());
  started.filesByVideoFrame = true;
  EXPECT_FALSE(started.rangeOfFileNumbersRepeatsIt());
  EXPECT_EQ(started.fileNumberAt(0), 1);
  EXPECT_TRUE((timing::FrameSchedule{.first = 61, .count = 60}.rangeOfFileNumbersRepeatsIt()));
  EXPECT_EQ((timing::FrameSchedule{.first = 61, .count = 60}.fileNumberAt(2)), 63);
}

// The host frame on screen at each video frame's time: the frame that was
// shown k x D / N seconds after the first, at HZ frames a second.
TEST(FrameSchedule, EachVideoFrameIsTheHostFrameOnScreenAtItsTime) {
  struct Case {
    int hostRate;
    timing::FrameRate rate;
    long first;
    std::vector<long> hostFrames;  // of video frames 0, 1, 2 ...
  };
  const Case cases[] = {
      {60, {30, 1}, 1, {1, 3, 5, 7}},
      {60, {25, 1}, 1, {1, 3, 5, 8, 10, 13}},
      {60, {60, 1}, 5, {5, 6, 7}},
      {30, {60, 1}, 1, {1, 1, 2, 2, 3}},
      // 29.97 fps: steps of 2, and one of 3 where 1001 host frames have gone by in 500 video frames.
      {60, {30000, 1001}, 1, {1, 3, 5, 7, 9}},
      {60, {60000, 1001}, 1, {1, 2, 3, 4}},
      {24, {24000, 1001}, 1, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hostRate) + " Hz at " + c.rate.ratio());
    const timing::FrameSchedule schedule =
        timing::videoSchedule({c.first, c.first + 1000}, timing::wholeRate(c.hostRate), c.rate);
    for (size_t k = 0; k < c.hostFrames.size(); ++k)
      EXPECT_EQ(schedule.hostFrameAt(static_cast<long>(k)), c.hostFrames[k]) << "video frame " << k;
  }
  // Over a long run at 29.97: video frame k shows the host frame of k x 1001 / 500 exactly, with no drift.
  const timing::FrameSchedule broadcast = timing::videoSchedule({1, 600001}, {60, 1}, {30000, 1001});
  EXPECT_EQ(broadcast.hostFrameAt(499), 1 + 499 * 1001 / 500);
  EXPECT_EQ(broadcast.hostFrameAt(500), 1 + 1001);
  EXPECT_EQ(broadcast.hostFrameAt(299700), 1 + 299700 * 1001 / 500);  // 599999.4 host frames on
  EXPECT_EQ(broadcast.count, 299701);
  EXPECT_LE(broadcast.last(), 600001);
  // The frames a video would have had before its first, for a fade from them.
  EXPECT_EQ(broadcast.hostFrameAt(-1), 1 - 3);
  const timing::FrameSchedule thirty = timing::videoSchedule({61, 120}, {60, 1}, {30, 1});
  EXPECT_EQ(thirty.hostFrameAt(-1), 59);
  EXPECT_EQ(thirty.hostFrameAt(-30), 1);
}

TEST(FrameSchedule, DurationsInFramesOfAWholeOrBroadcastRate) {
  const timing::Seconds twoSeconds = testsupport::valueOf(timing::parseSeconds("2"));
  const timing::Seconds tenSeconds = testsupport::valueOf(timing::parseSeconds("10.01"));
  EXPECT_EQ(timing::wholeFramesIn(twoSeconds, {30, 1}), 60);
  EXPECT_EQ(timing::wholeFramesIn(twoSeconds, {30000, 1001}), std::nullopt);
  EXPECT_EQ(timing::nearestFramesIn(twoSeconds, {30000, 1001}), 60);
  EXPECT_EQ(timing::wholeFramesIn(tenSeconds, {30000, 1001}), 300);
  EXPECT_EQ(timing::nearestFramesIn(testsupport::valueOf(timing::parseSeconds("0.001")), {24000, 1001}), 1);
  // The longest time at the largest ratio stays within 64 bits.
  EXPECT_EQ(timing::wholeFramesIn(testsupport::valueOf(timing::parseSeconds("10000000")), {240000, 1001}),
            std::nullopt);
  EXPECT_EQ(timing::nearestFramesIn(testsupport::valueOf(timing::parseSeconds("10000000")), {240000, 1001}),
            2397602398LL);
}

// The reason says what a time may be and leaves naming the option to the command line.
TEST(FrameSchedule, SecondsRefusedWithWhatATimeMayBe) {
  for (const char* text : {"", ".", "-1", "1e3", "2x", "1.0000001", "10000001"}) {
    const auto refused = timing::parseSeconds(text);
    ASSERT_FALSE(refused) << text;
    EXPECT_EQ(refused.message().rfind("a time is seconds as a plain decimal", 0), 0u)
        << text << ": " << refused.message();
  }
}

}  // namespace
