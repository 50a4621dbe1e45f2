// The host side's parameter calls on a plug-in with a text, a file, an option
// and two sliders of one name (the fixture ParameterKinds): texts travel as
// pointers both ways, float bits are never sent where a pointer belongs, and
// an option's elements are read through codes 31, 35 and 36.
#include <gtest/gtest.h>

#include "ffgl/FFGLTypes.h"
#include "host/OffscreenRenderer.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

TEST(PluginParameters, TextsTravelAsPointersAndOptionsListTheirElements) {
  testgl::context();
  auto library = testgl::loadPlugin(PARAMETER_KINDS_PLUGIN);
  ASSERT_TRUE(library);
  const std::vector<host::ParameterInfo> parameters = library->parameters();
  ASSERT_EQ(parameters.size(), 7u);
  EXPECT_EQ(parameters[0].defaultText, "hello");
  EXPECT_EQ(parameters[1].defaultText, "none.png");
  ASSERT_EQ(parameters[2].elements.size(), 3u);
  EXPECT_EQ(parameters[2].elements[2].name, "Blue");
  EXPECT_EQ(parameters[2].elements[2].value, 2.0f);
  EXPECT_TRUE(parameters[5].elements.empty());  // a slider's one element is no option's
  EXPECT_EQ(parameters[5].name, parameters[6].name);

  auto renderer = testsupport::valueOf(host::OffscreenRenderer::create(*library, {.width = 8, .height = 8}));
  ASSERT_TRUE(renderer);
  const host::PluginInstance& instance = renderer->instance();
  EXPECT_EQ(instance.parameterText(0), "hello");
  EXPECT_EQ(instance.setParameterText(0, "a text of its own"), FF_SUCCESS);
  EXPECT_EQ(instance.parameterText(0), "a text of its own");
  EXPECT_EQ(instance.setParameterText(1, ""), FF_SUCCESS);
  EXPECT_EQ(instance.parameterText(1), "");
  // Float bits where the plug-in reads a pointer are refused before they are sent (it would crash).
  EXPECT_EQ(instance.setParameter(0, 0.5f), FF_FAIL);
  EXPECT_EQ(instance.parameterText(0), "a text of its own");
  // And a text where it reads float bits.
  EXPECT_EQ(instance.setParameterText(5, "0.5"), FF_FAIL);
  EXPECT_EQ(instance.parameterText(5), std::nullopt);
  EXPECT_EQ(instance.setParameter(5, 0.75f), FF_SUCCESS);
  EXPECT_EQ(instance.parameter(5), 0.75f);
}

// The hook before each frame hears every frame's number, the skipped ones too.
TEST(PluginParameters, TheHookBeforeEachFrameHearsEveryFrame) {
  testgl::context();
  auto library = testgl::loadPlugin(PARAMETER_KINDS_PLUGIN);
  ASSERT_TRUE(library);
  auto renderer = testsupport::valueOf(host::OffscreenRenderer::create(*library, {.width = 8, .height = 8}));
  ASSERT_TRUE(renderer);
  std::vector<long> heard;
  renderer->setBeforeEachFrame([&heard](const host::PluginInstance&, long frame) { heard.push_back(frame); });
  ASSERT_TRUE(testsupport::succeeded(renderer->drawUpTo(3, host::DrawSize::OnePixel)));
  ASSERT_TRUE(testsupport::succeeded(renderer->drawUpTo(4, host::DrawSize::Full)));
  ASSERT_TRUE(testsupport::succeeded(renderer->drawUpTo(4, host::DrawSize::Full)));  // nothing left to draw
  EXPECT_EQ(renderer->drawFrame(), FF_SUCCESS);
  EXPECT_EQ(heard, (std::vector<long>{1, 2, 3, 4, 5}));
}

}  // namespace
