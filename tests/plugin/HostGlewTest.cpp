// A host that uses GLEW itself, the system's shared library on Linux (the
// test's own static copy on Windows), with glewExperimental off: the plug-in
// carries its own GLEW, so its 18, 17 and 19 neither change the host's
// setting and entry points nor call through them.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

std::atomic<int> hostUseProgramCalls{0};
PFNGLUSEPROGRAMPROC hostUseProgram = nullptr;

void GLAPIENTRY countedUseProgram(GLuint program) {
  hostUseProgramCalls.fetch_add(1);
  hostUseProgram(program);
}

TEST(HostGlew, TheHostsGlewIsLeftAsItWas) {
  testgl::context();  // the host has initialised its GLEW
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  const GLboolean experimental = glewExperimental;
  glewExperimental = GL_FALSE;
  hostUseProgram = __glewUseProgram;
  __glewUseProgram = countedUseProgram;
  const PFNGLCREATEPROGRAMPROC createProgram = __glewCreateProgram;
  const PFNGLGENVERTEXARRAYSPROC genVertexArrays = __glewGenVertexArrays;
  const PFNGLUNIFORM1FPROC uniform1f = __glewUniform1f;

  {
    auto instance = host::PluginInstance::create(*plugin, host::Viewport{0, 0, 32, 18});
    ASSERT_TRUE(instance);
    auto target = testsupport::valueOf(host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8));
    ASSERT_TRUE(target);
    target->bind();
    EXPECT_TRUE(host::succeeded(instance->draw(target->framebuffer())));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  EXPECT_EQ(glewExperimental, GL_FALSE) << "the plug-in set the host's glewExperimental";
  EXPECT_EQ(__glewUseProgram, &countedUseProgram) << "the plug-in ran glewInit on the host's GLEW";
  EXPECT_EQ(__glewCreateProgram, createProgram);
  EXPECT_EQ(__glewGenVertexArrays, genVertexArrays);
  EXPECT_EQ(__glewUniform1f, uniform1f);
  EXPECT_EQ(hostUseProgramCalls.load(), 0) << "the plug-in called GL through the host's GLEW";

  __glewUseProgram = hostUseProgram;
  glewExperimental = experimental;
}

}  // namespace
