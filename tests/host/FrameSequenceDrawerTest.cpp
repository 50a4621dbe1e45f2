// The FrameSequenceDrawer that the tool's render, gallery and preview share:
// the frames before the one kept are drawn into the 1x1 target, leaving the
// kept target alone, and bring the clock exactly to the kept frame, whose
// picture is the one a host draws after drawing every frame at full size.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "host/FrameSequenceDrawer.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

constexpr int side = 16;
const host::Viewport viewport{0, 0, side, side};

// Fills `target` with a colour that no frame of the plug-in has: transparent magenta.
void mark(const host::RenderTarget& target) {
  target.bind();
  glClearColor(1.0f, 0.0f, 1.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<uint8_t> markedPixels() {
  std::vector<uint8_t> pixels;
  for (int pixel = 0; pixel < side * side; ++pixel) pixels.insert(pixels.end(), {255, 0, 255, 0});
  return pixels;
}

std::unique_ptr<host::RenderTarget> markedTarget() {
  auto target = testsupport::valueOf(host::RenderTarget::create(side, side, host::PixelFormat::Rgba8));
  EXPECT_TRUE(target);
  if (target) mark(*target);
  return target;
}

// Frames 1 to `last` of a fresh instance, each drawn at full size after every
// frame before it, as a host draws them; [0] is frame 1.
std::vector<std::vector<uint8_t>> drawnInFull(const host::PluginLibrary& library, int last) {
  auto instance = host::PluginInstance::create(library, viewport);
  EXPECT_TRUE(instance);
  auto target = markedTarget();
  std::vector<std::vector<uint8_t>> pictures;
  for (int frame = 1; frame <= last && instance; ++frame) {
    testgl::drawFrames(*instance, *target, 1);
    pictures.push_back(target->readRgba8());
  }
  return pictures;
}

TEST(FrameSequenceDrawer, DrawsTheEarlierFramesSmallAndTheKeptOneAsAHostDoes) {
  testgl::context();
  auto library = testgl::loadPlugin();
  ASSERT_TRUE(library);
  const auto frameDrawer = testsupport::valueOf(host::FrameSequenceDrawer::create());
  ASSERT_TRUE(frameDrawer);
  const std::vector<std::vector<uint8_t>> inFull = drawnInFull(*library, 31);
  ASSERT_EQ(inFull.size(), 31u);

  struct Case {
    long drawnBefore;  // frames the instance has drawn (at full size) before the skip
    long kept;         // the frame drawn at full size after it
  };
  for (const Case& c : {Case{0, 1}, Case{0, 2}, Case{0, 30}, Case{4, 5}, Case{4, 11}}) {
    SCOPED_TRACE("from frame " + std::to_string(c.drawnBefore) + " to " + std::to_string(c.kept));
    auto instance = host::PluginInstance::create(*library, viewport);
    ASSERT_TRUE(instance);
    long drawn = 0;
    const host::InstanceFrames frames{*instance, nullptr, drawn};
    const auto kept = markedTarget();
    ASSERT_TRUE(testsupport::succeeded(frameDrawer->drawUpTo(frames, c.drawnBefore, kept.get())));
    mark(*kept);

    std::vector<long> heard;
    ASSERT_TRUE(testsupport::succeeded(
        frameDrawer->drawUpTo(frames, c.kept - 1, nullptr, [&](long count) { heard.push_back(count); })));
    std::vector<long> skipped;
    for (long frame = c.drawnBefore + 1; frame < c.kept; ++frame) skipped.push_back(frame);
    EXPECT_EQ(heard, skipped);
    EXPECT_EQ(drawn, c.kept - 1);
    EXPECT_EQ(kept->readRgba8(), markedPixels()) << "a skipped frame went into the kept target";

    ASSERT_TRUE(testsupport::succeeded(frameDrawer->drawUpTo(frames, c.kept, kept.get())));
    EXPECT_EQ(drawn, c.kept);
    const std::vector<uint8_t> picture = kept->readRgba8();
    EXPECT_EQ(picture, inFull[c.kept - 1]);
    // The plug-in's picture moves from frame to frame, so that a clock one frame off would show.
    EXPECT_NE(picture, inFull[c.kept]);
  }
}

}  // namespace
