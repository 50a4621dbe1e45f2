// Reading a render target back, averaged down by a supersampling factor.
#include <gtest/gtest.h>

#include "host/PictureReadback.h"
#include "host/RenderTarget.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

// Paints the target's pixel (x, y) (GL order) with `value` in every channel.
void paintPixel(const host::RenderTarget& target, int x, int y, float value) {
  target.bind();
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, 1, 1);
  glClearColor(value, value, value, value);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

TEST(PictureReadback, AveragesEachBlockIntoOnePixel) {
  testgl::context();
  // 4x2 float target read with factor 2: two output pixels from blocks
  // {0, 1, 2, 3} and {4, 5, 6, 7} (values kept unclamped, one above 1).
  auto target = testsupport::valueOf(host::RenderTarget::create(4, 2, host::PixelFormat::Rgba32F));
  ASSERT_TRUE(target);
  const float values[2][4] = {{0.0f, 1.0f, 4.0f, 5.0f}, {2.0f, 3.0f, 6.0f, 7.0f}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) paintPixel(*target, x, y, values[y][x] / 4.0f);

  const host::Picture picture = host::readPicture(*target, 2);
  ASSERT_EQ(picture.width, 2);
  ASSERT_EQ(picture.height, 1);
  EXPECT_FLOAT_EQ(picture.rgba[0], 1.5f / 4.0f);
  EXPECT_FLOAT_EQ(picture.rgba[4], 5.5f / 4.0f);

  const host::Picture unscaled = host::readPicture(*target, 1);
  ASSERT_EQ(unscaled.width, 4);
  EXPECT_FLOAT_EQ(unscaled.rgba[(1 * 4 + 3) * 4], 7.0f / 4.0f);
}

TEST(PictureReadback, DisplayFormClampsRoundsAndPutsTheTopRowFirst) {
  host::Picture picture;
  picture.width = 1;
  picture.height = 2;
  // Bottom row first: a pixel out of range both ways, then one inside.
  picture.rgba = {-0.5f, 1.7f, 0.5f, 1.0f, 0.2f, 0.0f, 1.0f, 0.999f};
  EXPECT_EQ(host::toRgba8TopFirst(picture), (std::vector<uint8_t>{51, 0, 255, 255, 0, 255, 128, 255}));
}

}  // namespace
