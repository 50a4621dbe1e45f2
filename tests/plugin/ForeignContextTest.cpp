// An instance called while another GL context is current. Its GL names mean
// other objects there: a host's program, vertex array and buffer that happen
// to carry the same names. A frame in that context draws nothing, and the
// de-instantiation frees the instance without deleting anything there.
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
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

const FFViewportRecord viewport{0, 0, 32, 18};

// An instance made in the process's context, and which GL names are its.
class ForeignContext : public ::testing::Test {
 protected:
  void SetUp() override {
    testgl::context();
    plugin = testgl::loadPlugin();
    ASSERT_TRUE(plugin);
    const LiveObjects before;
    const FFMixed made = plugin->callWithPointer(FF_INSTANTIATE_GL, &viewport);
    ASSERT_FALSE(host::isFailedPointer(made));
    handle = made.PointerValue;
    instanceNames = madeBetween(before, LiveObjects());
    ASSERT_FALSE(instanceNames.programs.empty());
    ASSERT_FALSE(instanceNames.vertexArrays.empty());
    ASSERT_FALSE(instanceNames.buffers.empty());
  }

  // Code 17 in the instance's own context, into a target of its own.
  FFResult drawInOwnContext() {
    EXPECT_TRUE(testgl::context().makeCurrent());
    auto target = testsupport::valueOf(host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8));
    EXPECT_TRUE(target);
    if (!target) return FF_FAIL;
    target->bind();
    const FFProcessRecord frame{0, nullptr, target->framebuffer()};
    const FFResult result = plugin->callWithPointer(FF_PROCESS_OPENGL, &frame, handle).UIntValue;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return result;
  }

  // After a code 19 elsewhere the instance's objects are left in its own
  // context, where nothing deletes them but this.
  void expectObjectsLeftAndDeleteThem() {
    ASSERT_TRUE(testgl::context().makeCurrent());
    for (GLuint program : instanceNames.programs) {
      EXPECT_EQ(glIsProgram(program), GL_TRUE);
      glDeleteProgram(program);
    }
    for (GLuint vertexArray : instanceNames.vertexArrays) {
      EXPECT_EQ(glIsVertexArray(vertexArray), GL_TRUE);
      glDeleteVertexArrays(1, &vertexArray);
    }
    for (GLuint buffer : instanceNames.buffers) {
      EXPECT_EQ(glIsBuffer(buffer), GL_TRUE);
      glDeleteBuffers(1, &buffer);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  std::unique_ptr<host::PluginLibrary> plugin;
  void* handle = nullptr;
  GlNames instanceNames;
};

TEST_F(ForeignContext, FramesDrawNothingAndTheDeinstantiationDeletesNothingThere) {
  // The host's context, with its own objects of the same names, its program bound.
  host::GlContext& foreign = testgl::otherContext();
  ASSERT_TRUE(foreign.makeCurrent());
  const GlNames hostNames = makeHostObjectsNamed(instanceNames);
  ASSERT_EQ(hostNames.programs, instanceNames.programs);
  ASSERT_EQ(hostNames.vertexArrays, instanceNames.vertexArrays);
  ASSERT_EQ(hostNames.buffers, instanceNames.buffers);
  auto foreignTarget = testsupport::valueOf(host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8));
  ASSERT_TRUE(foreignTarget);
  host::PluginMessages captured(host::PluginMessages::PassOn::no);
  expectFramesRefusedAndHostStateKept(*plugin, handle, hostNames, *foreignTarget);

  EXPECT_EQ(drawInOwnContext(), FF_SUCCESS) << "in its own context the instance still draws";

  // De-instantiated in the host's context: freed, the host's objects kept.
  ASSERT_TRUE(foreign.makeCurrent());
  expectFreedWithHostObjectsKept(*plugin, handle, hostNames, captured);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  foreignTarget.reset();
  expectObjectsLeftAndDeleteThem();
}

// A host that draws or removes an instance with no context current at all:
// no GL call is made (there is nothing to make it on), and in its own context
// again the instance still draws.
TEST_F(ForeignContext, NoContextCurrentDrawsAndDeletesNothing) {
  host::PluginMessages captured(host::PluginMessages::PassOn::no);
  ASSERT_TRUE(testgl::context().releaseCurrent());
  const FFProcessRecord frame{0, nullptr, 0};
  EXPECT_EQ(plugin->callWithPointer(FF_PROCESS_OPENGL, &frame, handle).UIntValue, FF_FAIL);
  EXPECT_EQ(drawInOwnContext(), FF_SUCCESS);

  ASSERT_TRUE(testgl::context().releaseCurrent());
  EXPECT_EQ(plugin->call(FF_DEINSTANTIATE_GL, 0u, handle).UIntValue, FF_FAIL);
  ASSERT_TRUE(testgl::context().makeCurrent());
  EXPECT_EQ(testgl::errLines(captured.finish()).size(), 2u) << "one line for the frame, one for the de-instantiation";
  EXPECT_EQ(plugin->call(FF_GET_PARAMETER, 0u, handle).UIntValue, FF_FAIL) << "the instance is not freed";
  expectObjectsLeftAndDeleteThem();
}

}  // namespace
