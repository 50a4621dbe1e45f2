// A host that destroys an instance's context without code 19 and makes a new
// one, which the driver may place at the old one's address: the check of the
// current context then passes, and the instance's GL names mean the host's new
// objects there, or nothing. The state the instance meets is the same when its
// objects go from a context that stays: that is how the first test makes it,
// in a context of its own. Frames draw nothing and touch none of the host's
// objects or uniforms; the de-instantiation frees the instance and deletes
// nothing. The second holds the check itself against host objects of the
// very names, which only a new context gives: in one, each name means the
// host's object, and the label tells them apart.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostGlObjects.h"
#include "ffgl/FFGLTypes.h"
#include "host/GlContext.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/PluginMessages.h"
#include "host/RenderTarget.h"
#include "plugin/TessaloquinV4.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

const FFViewportRecord viewport{0, 0, 32, 18};
// The same viewport as host::PluginInstance takes it.
const host::Viewport instanceViewport{viewport.x, viewport.y, viewport.width, viewport.height};

// A new context of the backend under test, made current, kept to the end of
// the process: the EGL back end's destruction ends the display, which the
// process's other contexts share.
host::GlContext* newKeptContext() {
  std::unique_ptr<host::GlContext> made = testsupport::valueOf(host::createGlContext(testgl::backendUnderTest()));
  EXPECT_TRUE(made);
  if (!made || !made->makeCurrent()) return nullptr;
  // Held where the leak checker sees them to the end, as testgl keeps its own.
  static auto* const kept = new std::vector<host::GlContext*>();
  kept->push_back(made.release());
  return kept->back();
}

TEST(ReusedContext, TheHostsObjectsUnderTheInstancesNamesAreLeftUntouched) {
  testgl::context();
  ASSERT_TRUE(newKeptContext());
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  const LiveObjects before;
  const FFMixed made = plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport);
  ASSERT_FALSE(host::isFailedPointer(made));
  void* const handle = made.PointerValue;
  const GlNames instanceNames = madeBetween(before, LiveObjects());
  ASSERT_FALSE(instanceNames.programs.empty());
  ASSERT_FALSE(instanceNames.vertexArrays.empty());
  ASSERT_FALSE(instanceNames.buffers.empty());

  // The instance's objects go, as with their context; the host makes its own.
  for (GLuint program : instanceNames.programs) glDeleteProgram(program);
  for (GLuint vertexArray : instanceNames.vertexArrays) glDeleteVertexArrays(1, &vertexArray);
  for (GLuint buffer : instanceNames.buffers) glDeleteBuffers(1, &buffer);
  const GlNames hostNames = makeHostObjectsNamed(GlNames{{64}, {1}, {1}});
  ASSERT_FALSE(hostNames.programs.empty());
  auto target = testsupport::valueOf(host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8));
  ASSERT_TRUE(target);

  host::PluginMessages captured(host::PluginMessages::PassOn::no);
  expectFramesRefusedAndHostStateKept(*plugin, handle, hostNames, *target);

  expectFreedWithHostObjectsKept(*plugin, handle, hostNames, captured);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  target.reset();
  ASSERT_TRUE(testgl::context().makeCurrent());
}

TEST(ReusedContext, TheCheckTellsTheInstancesObjectsFromTheHostsOfTheSameNames) {
  testgl::context();
  host::GlContext* const made = newKeptContext();
  ASSERT_TRUE(made);
  plugin::TessaloquinV4 instance;
  ASSERT_EQ(instance.SetupGl(&viewport), FF_SUCCESS);
  EXPECT_TRUE(instance.OwnGlObjects().allOwn()) << "in the context it was made in";

  // A new context of the host's, its objects under the instance's names.
  ASSERT_TRUE(newKeptContext());
  const GlNames hostNames = makeHostObjectsNamed(GlNames{{instance.programName()}, {1}, {1}});
  ASSERT_EQ(hostNames.programs, std::vector<GLuint>{instance.programName()});
  EXPECT_FALSE(instance.OwnGlObjects().allOwn())
      << "the host's program, vertex array and buffer passed for the instance's";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the check raised a GL error";

  ASSERT_TRUE(made->makeCurrent());
  EXPECT_TRUE(instance.OwnGlObjects().allOwn());
  instance.ReleaseGl();
  ASSERT_TRUE(testgl::context().makeCurrent());
}

// In its own context, with its objects in place, the instance draws and its
// code 19 deletes them: the check costs a sound host nothing.
TEST(ReusedContext, TheInstancesOwnObjectsPassTheCheck) {
  testgl::context();
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  const LiveObjects before;
  auto instance = host::PluginInstance::create(*plugin, instanceViewport);
  ASSERT_TRUE(instance);
  const GlNames names = madeBetween(before, LiveObjects());
  auto target = testsupport::valueOf(host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8));
  ASSERT_TRUE(target);
  host::PluginMessages captured(host::PluginMessages::PassOn::no);
  for (int frame = 0; frame < 3; ++frame) {
    target->bind();
    EXPECT_EQ(instance->draw(target->framebuffer()), FF_SUCCESS);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  instance.reset();
  ASSERT_FALSE(names.programs.empty());
  for (GLuint program : names.programs) EXPECT_EQ(glIsProgram(program), GL_FALSE) << "code 19 left a program";
  for (GLuint vertexArray : names.vertexArrays)
    EXPECT_EQ(glIsVertexArray(vertexArray), GL_FALSE) << "code 19 left a vertex array";
  for (GLuint buffer : names.buffers) EXPECT_EQ(glIsBuffer(buffer), GL_FALSE) << "code 19 left a buffer";
  EXPECT_TRUE(testgl::errLines(captured.finish()).empty());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A program made in frames (for the settings in use) is held by the check as
// the ones made at instantiation are: with only it gone, in the instance's own
// context (whose names are not handed out again, so no host object takes its
// name), frames draw nothing and code 19 deletes nothing.
TEST(ReusedContext, AProgramMadeInFramesIsHeldByTheCheckToo) {
  testgl::context();
  auto plugin = testgl::loadPlugin();
  ASSERT_TRUE(plugin);
  auto target = testsupport::valueOf(host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8));
  ASSERT_TRUE(target);
  const LiveObjects beforeInstance;
  const FFMixed made = plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport);
  ASSERT_FALSE(host::isFailedPointer(made));
  void* const handle = made.PointerValue;
  const LiveObjects instantiated;
  const GlNames instanceNames = madeBetween(beforeInstance, instantiated);
  // Settings that stay: after half a second of frames, a program of their own.
  const FFProcessRecord frame{0, nullptr, target->framebuffer()};
  for (int drawn = 0; drawn < 45; ++drawn) {
    target->bind();
    ASSERT_EQ(plugin->callWithPointer(FF_PROCESS_OPENGL, &frame, handle).UIntValue, FF_SUCCESS);
  }
  const GlNames madeInFrames = madeBetween(instantiated, LiveObjects());
  ASSERT_EQ(madeInFrames.programs.size(), 1u) << "no program was made for the settings in use";

  glDeleteProgram(madeInFrames.programs.front());
  const GLuint next = madeInFrames.programs.front() + 8;
  const GlNames hostNames = makeHostObjectsNamed(GlNames{{next}, {next}, {next}});
  ASSERT_EQ(hostNames.programs, std::vector<GLuint>{next});
  const LiveObjects withTheHosts;
  host::PluginMessages captured(host::PluginMessages::PassOn::no);
  expectFramesRefusedAndHostStateKept(*plugin, handle, hostNames, *target);
  expectFreedWithHostObjectsKept(*plugin, handle, hostNames, captured);
  EXPECT_EQ(LiveObjects().programs, withTheHosts.programs) << "code 19 deleted programs";
  glUseProgram(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The host's objects and what the instance left behind go, so that the
  // tests after this one meet the context as it was.
  for (const GLuint program : instanceNames.programs) glDeleteProgram(program);
  for (const GLuint vertexArray : instanceNames.vertexArrays) glDeleteVertexArrays(1, &vertexArray);
  for (const GLuint buffer : instanceNames.buffers) glDeleteBuffers(1, &buffer);
  glDeleteProgram(next);
  glDeleteVertexArrays(1, &next);
  glDeleteBuffers(1, &next);
}

}  // namespace
