// What the mirror folds, the rotation and the orbit must look like, read
// straight from GPU pictures without the model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/PluginLibrary.h"
#include "picture/PictureRenderer.h"

namespace {

using picture::Frame;

class PictureProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    testgl::context();
    plugin = testgl::loadPlugin();
    ASSERT_TRUE(plugin);
  }

  std::vector<float> render(const Frame& frame) { return picture::renderOnGpu(*plugin, frame).rgba; }

  static const float* pixel(const std::vector<float>& rgba, const Frame& frame, int x, int y) {
    return &rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
  }

  static float difference(const float* a, const float* b) {
    float worst = 0.0f;
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::fabs(a[c] - b[c]));
    return worst;
  }

  std::unique_ptr<host::PluginLibrary> plugin;
};

// A busy field: twenty slots, trails, travel, chaos.
Frame busyField(float mirror, float rotation = 0.0f) {
  Frame frame;
  frame.params[0] = 1.0f;  // count
  frame.params[9] = 0.1f;  // zoom
  frame.params[11] = mirror;
  frame.params[10] = rotation;
  frame.params[12] = 0.3f;  // chaos
  frame.params[14] = 0.6f;  // trails
  frame.params[15] = 0.4f;  // travel
  frame.frames = 77;
  frame.width = 100;
  frame.height = 100;
  return frame;
}

TEST_F(PictureProperties, TwoWayFoldMirrorsAboutTheVerticalCentreLine) {
  // Also in a viewport that does not start at the window origin.
  for (int originX : {0, 64}) {
    Frame frame = busyField(0.3f);
    frame.originX = originX;
    frame.originY = originX / 2;
    const auto image = render(frame);
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width / 2; ++x)
        ASSERT_EQ(difference(pixel(image, frame, x, y), pixel(image, frame, frame.width - 1 - x, y)), 0.0f)
            << "pixel " << x << "," << y << " of the viewport at " << originX << "," << originX / 2;
  }
}

// Atlases and multi-output hosts draw into a viewport that does not start at
// the window origin: the picture is centred in that viewport, and is the
// very picture a viewport of the same size at the window origin shows.
TEST_F(PictureProperties, OffsetViewportShowsThePictureOfTheWindowOrigin) {
  const Frame atOrigin = busyField(0.9f, 0.3f);
  const auto reference = render(atOrigin);
  struct Origin {
    int x, y;
  };
  for (const Origin origin : {Origin{64, 36}, Origin{13, 7}, Origin{1, 0}, Origin{0, 250}}) {
    SCOPED_TRACE("viewport at " + std::to_string(origin.x) + "," + std::to_string(origin.y));
    Frame offset = atOrigin;
    offset.originX = origin.x;
    offset.originY = origin.y;
    const auto image = render(offset);
    ASSERT_EQ(image.size(), reference.size());
    size_t differing = 0;
    for (size_t at = 0; at < image.size(); ++at) differing += image[at] != reference[at] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
  }
}

TEST_F(PictureProperties, FourWayFoldAlsoMirrorsAboutTheLineAboveTheCentre) {
  // Zoom divisor 1.4: the horizontal mirror line lies 0.05 * 1.4 * 100 = 7 pixels above the centre.
  Frame frame = busyField(0.5f);
  frame.params[9] = 0.25f;
  const auto image = render(frame);
  const int mirrorRowsSum = 2 * (frame.height / 2 + 7) - 1;  // rows y and sum - y mirror each other
  float worst = 0.0f;
  for (int y = mirrorRowsSum - frame.height + 1; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      worst = std::max(worst, difference(pixel(image, frame, x, y), pixel(image, frame, x, mirrorRowsSum - y)));
      worst = std::max(worst, difference(pixel(image, frame, x, y), pixel(image, frame, frame.width - 1 - x, y)));
    }
  }
  // Not bit-exact: the fold subtracts 0.05 before the second abs, which rounds.
  EXPECT_LT(worst, 1e-3f);
}

TEST_F(PictureProperties, QuarterTurnTurnsThePictureClockwise) {
  Frame base = busyField(0.0f);
  Frame turned = busyField(0.0f, 0.25f);
  const auto before = render(base);
  const auto after = render(turned);
  // Content at angle a is shown at a - 90 degrees: pixel (x, y) of the turned
  // picture shows what pixel (W-1-y, x) showed before.
  float worst = 0.0f;
  size_t drawn = 0;
  for (int y = 0; y < base.height; ++y) {
    for (int x = 0; x < base.width; ++x) {
      const float* was = pixel(before, base, base.width - 1 - y, x);
      worst = std::max(worst, difference(pixel(after, turned, x, y), was));
      if (was[0] != 0.0f || was[1] != 0.0f) ++drawn;
    }
  }
  EXPECT_GT(drawn, 500u);
  EXPECT_LT(worst, 2e-3f);
}

// Centroid, in scene units from the viewport centre, of the pixels whose colour
// is close to `colour`; false when there are none.
bool centroidOf(const std::vector<float>& image, const Frame& frame, const float colour[3], float& x, float& y) {
  double sumX = 0.0;
  double sumY = 0.0;
  size_t count = 0;
  for (int row = 0; row < frame.height; ++row) {
    for (int col = 0; col < frame.width; ++col) {
      const float* p = &image[(static_cast<size_t>(row) * frame.width + col) * 4];
      if (std::fabs(p[0] - colour[0]) + std::fabs(p[1] - colour[1]) + std::fabs(p[2] - colour[2]) > 0.05f) continue;
      sumX += col + 0.5 - frame.width / 2.0;
      sumY += row + 0.5 - frame.height / 2.0;
      ++count;
    }
  }
  if (count == 0) return false;
  const double zoomDivisor = 0.2 + 4.8 * frame.params[9];
  x = static_cast<float>(sumX / count / frame.height / zoomDivisor);
  y = static_cast<float>(sumY / count / frame.height / zoomDivisor);
  return true;
}

TEST_F(PictureProperties, EvenSlotsTurnCounterClockwiseAndOddSlotsClockwise) {
  // Two slots, filled, rainbow without drift: slot 0 red, slot 1 orange.
  Frame frame;
  frame.params = picture::defaultParameters();
  frame.params[0] = 0.05f;   // two slots
  frame.params[3] = 0.5f;    // base size
  frame.params[4] = 1.0f;    // fill
  frame.params[6] = 1.0f;    // rainbow
  frame.params[8] = 0.0f;    // no colour drift
  frame.params[9] = 0.0f;    // widest zoom: the view is 5 units high
  frame.params[15] = 0.05f;  // slow travel: slot 0 leaves the centre
  frame.width = 320;
  frame.height = 320;
  const float red[3] = {1.0f, 0.0f, 0.0f};
  const float orange[3] = {1.0f, 0.625f, 0.0f};

  struct Position {
    float x, y;
  };
  Position slot0[2];
  Position slot1[2];
  // Far enough from the centre and from each other to be told apart.
  const int frames[2] = {600, 620};
  for (int i = 0; i < 2; ++i) {
    frame.frames = frames[i];
    const auto image = render(frame);
    ASSERT_TRUE(centroidOf(image, frame, red, slot0[i].x, slot0[i].y));
    ASSERT_TRUE(centroidOf(image, frame, orange, slot1[i].x, slot1[i].y));
  }
  auto turn = [](const Position& from, const Position& to) {
    return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
  };
  // Twenty frames at 0.4 rad per unit of time: 0.128 rad.
  EXPECT_NEAR(turn(slot0[0], slot0[1]), 0.128f, 0.015f) << "slot 0 must turn counter-clockwise";
  EXPECT_NEAR(turn(slot1[0], slot1[1]), -0.128f, 0.015f) << "slot 1 must turn clockwise";
}

TEST_F(PictureProperties, SlotWrapsFromTheRimToTheCentre) {
  // One slot travelling at full speed reaches the rim radius 2.5 after 4 units
  // of time (250 frames) and starts again at the centre.
  Frame frame;
  frame.params = picture::defaultParameters();
  frame.params[0] = 0.0f;   // slot 0 alone
  frame.params[4] = 1.0f;   // fill
  frame.params[6] = 0.1f;   // manual red
  frame.params[9] = 0.0f;   // widest zoom
  frame.params[15] = 1.0f;  // travel
  frame.width = 200;
  frame.height = 200;
  const float red[3] = {1.0f, 0.0f, 0.0f};

  auto radiusAt = [&](int frames, float& radius) {
    frame.frames = frames;
    const auto image = render(frame);
    float x = 0.0f, y = 0.0f;
    if (!centroidOf(image, frame, red, x, y)) return false;
    radius = std::hypot(x, y);
    return true;
  };
  float beforeWrap = 0.0f;
  float afterWrap = 0.0f;
  ASSERT_TRUE(radiusAt(240, beforeWrap)) << "the slot must still be in view near the rim";
  ASSERT_TRUE(radiusAt(252, afterWrap));
  EXPECT_GT(beforeWrap, 2.2f);
  EXPECT_LT(afterWrap, 0.1f);
}

}  // namespace
