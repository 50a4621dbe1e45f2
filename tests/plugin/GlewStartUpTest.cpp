// GLEW's answer decides whether instantiation can go on. Runs in a process of
// its own: the layer keeps the outcome of its GLEW start-up for the rest of the
// process once a call with a context current has settled it.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "ffgl/FFGLGlew.h"
#include "ffgl/FFGLTypes.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "picture/PictureRenderer.h"
#include "testgl/TestGl.h"

namespace {

// Whether this platform's GLEW counts GLEW_ERROR_NO_GLX_DISPLAY as a success
// (NO_GLX_DISPLAY_IS_SUCCESS, from tests/plugin/CMakeLists.txt).
constexpr bool noGlxDisplayIsSuccess = NO_GLX_DISPLAY_IS_SUCCESS;

TEST(GlewAnswer, OnlySuccessAndTheMissingGlxDisplayCount) {
  EXPECT_TRUE(ffglGlewAnswerIsSuccess(GLEW_OK));
  EXPECT_EQ(ffglGlewAnswerIsSuccess(GLEW_ERROR_NO_GLX_DISPLAY), noGlxDisplayIsSuccess);
  EXPECT_FALSE(ffglGlewAnswerIsSuccess(GLEW_ERROR_NO_GL_VERSION));
  EXPECT_FALSE(ffglGlewAnswerIsSuccess(GLEW_ERROR_GL_VERSION_10_ONLY));
  EXPECT_FALSE(ffglGlewAnswerIsSuccess(GLEW_ERROR_GLX_VERSION_11_ONLY));
}

// A host that instantiates once with no context current (a scan on a worker
// thread) fails that call only: the next one, with a context, draws.
TEST(GlewStartUp, AnInstantiationWithoutAContextFailsThatCallOnly) {
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  const FFViewportRecord viewport{0, 0, 32, 32};

  // No context is current yet in this process.
  EXPECT_EQ(plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport).UIntValue, FF_FAIL);
  EXPECT_EQ(plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport).UIntValue, FF_FAIL);

  testgl::context();
  picture::Frame frame;
  frame.params[0] = 1.0f;  // Shape Count: every slot, so that shapes cover much of the picture
  frame.frames = 30;
  const picture::Picture drawn = picture::renderOnGpu(*plugin, frame);
  const auto model = picture::renderOnModel(frame);
  ASSERT_EQ(drawn.rgba.size(), model.size());
  const auto result = picture::compare(drawn.rgba, model, 1e-3f);
  EXPECT_EQ(result.pixelsOverTolerance, 0u) << "max difference " << result.maxDifference;
  EXPECT_TRUE(result.finite);
  EXPECT_GT(result.maxValue, 0.5f) << "the picture shows no shape, so it compares little";
}

}  // namespace
