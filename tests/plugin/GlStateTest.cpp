// The GL state a host hands the plug-in comes back as it was, apart from what
// the plug-in is documented to change, and no call leaves a GL error.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ffgl/FFGLTypes.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"
#include "validator/GlStateCapture.h"

namespace {

using Differences = std::vector<std::string>;

// Each check compares snapshots taken around one call, so a state changed and put back within that
// call does not show. The target is bound in SetUp, before any snapshot, and its binding therefore
// never counts as a change.
class GlState : public ::testing::Test {
 protected:
  void SetUp() override {
    testgl::context();
    // glGetError hands back one recorded error per call, so the queue is emptied first; a leftover
    // would be blamed on the first call measured.
    while (glGetError() != GL_NO_ERROR) {
    }
    plugin = testgl::loadPlugin();
    ASSERT_TRUE(plugin);
    target = testsupport::valueOf(host::RenderTarget::create(48, 27, host::PixelFormat::Rgba8));
    ASSERT_TRUE(target);
    target->bind();
  }

  // Runs `call` and returns how the state changed over it; fails on a GL error.
  template <typename Call>
  Differences changesOver(Call call) {
    const auto before = validator::GlStateSnapshot::capture();
    call();
    const auto after = validator::GlStateSnapshot::capture();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Differences differences;
    // One text per changed state, such as "GL_BLEND: GL_TRUE -> GL_FALSE". Tests compare the whole
    // vector, so both the order and the count must match.
    for (const validator::GlStateChange& change : before.changesTo(after))
      differences.push_back(change.name + ": " + change.before + " -> " + change.after);
    return differences;
  }

  std::unique_ptr<host::PluginLibrary> plugin;
  std::unique_ptr<host::RenderTarget> target;
};

TEST_F(GlState, InstantiationDrawAndReleaseLeaveTheDefaultStateAlone) {
  const host::Viewport viewport{0, 0, 48, 27};
  // Declared outside the lambda so that the instance outlives its creation and its release can be
  // measured alone.
  std::unique_ptr<host::PluginInstance> instance;
  EXPECT_EQ(changesOver([&] { instance = host::PluginInstance::create(*plugin, viewport); }), Differences{});
  ASSERT_TRUE(instance);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(changesOver([&] { EXPECT_EQ(instance->draw(target->framebuffer()), FF_SUCCESS); }), Differences{})
        << "frame " << frame;
  }
  EXPECT_EQ(changesOver([&] { instance.reset(); }), Differences{});
}

TEST_F(GlState, DrawTurnsOffDepthTestAndBlendingAndNothingElse) {
  auto instance = host::PluginInstance::create(*plugin, host::Viewport{0, 0, 48, 27});
  ASSERT_TRUE(instance);
  glEnable(GL_BLEND);
  // Neither function is GL's initial one: a draw that reset them to the defaults would otherwise
  // go unnoticed.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  const Differences changes = changesOver([&] { instance->draw(target->framebuffer()); });
  const Differences expected = {"GL_BLEND: GL_TRUE -> GL_FALSE", "GL_DEPTH_TEST: GL_TRUE -> GL_FALSE"};
  EXPECT_EQ(changes, expected);
  // Puts GL's initial functions back. The two enables need no line here, since the expected draw
  // has turned them off.
  glBlendFunc(GL_ONE, GL_ZERO);
  glDepthFunc(GL_LESS);
}

TEST_F(GlState, ZeroWidthViewportIsReplacedAndStaysSet) {
  auto instance = host::PluginInstance::create(*plugin, host::Viewport{0, 0, 48, 27});
  ASSERT_TRUE(instance);
  // Only the width is zero, yet the whole rectangle is expected to be replaced, height 27
  // included.
  glViewport(0, 0, 0, 27);
  const Differences changes = changesOver([&] { instance->draw(target->framebuffer()); });
  EXPECT_EQ(changes, Differences{"GL_VIEWPORT: (0, 0, 0, 27) -> (0, 0, 1920, 1080)"});
}

TEST_F(GlState, FailedInstantiationLeavesTheStateAlone) {
  auto broken = testgl::loadPlugin(testgl::pluginVariantPath("TessaloquinBadLink"));
  ASSERT_TRUE(broken);
  const FFViewportRecord viewport{0, 0, 48, 27};
  const Differences changes =
      changesOver([&] { EXPECT_EQ(broken->callWithPointer(FF_INSTANTIATE_GL, &viewport).UIntValue, FF_FAIL); });
  EXPECT_EQ(changes, Differences{});
}

}  // namespace
