// GLEW's answer decides whether instantiation can go on. Runs in a process of
// its own: the layer keeps the first outcome for the rest of the process.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "FFGLGlew.h"
#include "TestGl.h"

namespace {

TEST(GlewAnswer, OnlySuccessAndTheMissingGlxDisplayCount) {
  EXPECT_TRUE(ffglGlewAnswerIsSuccess(GLEW_OK));
#ifdef __linux__
  // Debian's GLX-built GLEW answers this in an EGL context, entry points loaded.
  EXPECT_TRUE(ffglGlewAnswerIsSuccess(GLEW_ERROR_NO_GLX_DISPLAY));
#else
  // Elsewhere GLEW has no GLX to miss: the answer is a plain failure.
  EXPECT_FALSE(ffglGlewAnswerIsSuccess(GLEW_ERROR_NO_GLX_DISPLAY));
#endif
  EXPECT_FALSE(ffglGlewAnswerIsSuccess(GLEW_ERROR_NO_GL_VERSION));
  EXPECT_FALSE(ffglGlewAnswerIsSuccess(GLEW_ERROR_GL_VERSION_10_ONLY));
  EXPECT_FALSE(ffglGlewAnswerIsSuccess(GLEW_ERROR_GLX_VERSION_11_ONLY));
}

TEST(GlewFailure, FailsThisAndEveryLaterInstantiationInTheProcess) {
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  const FFViewportRecord viewport{0, 0, 32, 32};

  // No context is current yet: glewInit answers that there is no GL version.
  EXPECT_EQ(plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport).UIntValue, FF_FAIL);

  // A usable context does not bring the plug-in back in this process.
  testgl::context();
  EXPECT_EQ(plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport).UIntValue, FF_FAIL);
  EXPECT_EQ(plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport).UIntValue, FF_FAIL);

  // The same library file loaded afresh would start again; the host tool proves
  // instantiation itself works in a fresh process with a context.
  EXPECT_EQ(plugin->parameterCount(), 16u);
}

}  // namespace
