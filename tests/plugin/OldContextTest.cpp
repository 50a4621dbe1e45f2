// A context older than the plug-in needs. Runs with MESA_GL_VERSION_OVERRIDE=3.3
// (its CTest entry sets it), which makes Mesa's contexts OpenGL 3.3.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "ffgl/FFGLTypes.h"
#include "host/GlContext.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/PluginMessages.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

TEST(OldContext, InstantiationSaysWhichVersionItNeedsAndFails) {
  auto context =
      testsupport::valueOf(host::createGlContext(testgl::backendUnderTest(), host::GlVersion{.major = 3, .minor = 3}));
  ASSERT_TRUE(context);
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_EQ(version.rfind("3.3", 0), 0u) << "the context is " << version << ", not 3.3: the override did not apply";
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);

  const FFViewportRecord viewport{0, 0, 32, 18};
  host::PluginMessages captured(host::PluginMessages::PassOn::no);
  EXPECT_EQ(plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport).UIntValue, FF_FAIL);
  const auto lines = testgl::errLines(captured.finish());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ERR: needs OpenGL 4.1 or later; this context is " + version);

  // Nothing was compiled, so nothing is left.
  for (GLuint name = 1; name <= 64; ++name) EXPECT_EQ(glIsShader(name) || glIsProgram(name), GL_FALSE) << name;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
