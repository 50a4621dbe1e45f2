// With no slot drawn, every pixel of the viewport is the background colour,
// whatever the mapping uniforms hold: the quad covers the whole viewport.
#include <gtest/gtest.h>

#include <random>

#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

TEST(Background, EveryPixelIsTheBackgroundWhenNoSlotIsDrawn) {
  testgl::context();
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  auto target = testsupport::valueOf(host::RenderTarget::create(61, 37, host::PixelFormat::Rgba32F));
  ASSERT_TRUE(target);
  auto instance = host::PluginInstance::create(*plugin, host::Viewport{0, 0, 61, 37});
  ASSERT_TRUE(instance);

  std::mt19937 random(20261218);
  std::uniform_real_distribution<float> anyValue(-0.5f, 1.5f);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    for (uint32_t index = 1; index < 16; ++index) instance->setParameter(index, anyValue(random));
    // A count at or below -1/19.5 lets no slot through.
    instance->setParameter(0, -1.0f);
    testgl::drawFrames(*instance, *target, 1 + round * 7);
    const auto pixels = target->readFloat();
    size_t wrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
      if (pixels[i] != 0.0f || pixels[i + 1] != 0.0f || pixels[i + 2] != 0.05f || pixels[i + 3] != 1.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << "first pixel " << pixels[0] << " " << pixels[1] << " " << pixels[2] << " " << pixels[3];
  }
}

}  // namespace
