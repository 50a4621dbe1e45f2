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
#include "PluginMessages.h"
#include "TestGl.h"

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
    ASSERT_NE(instanceNames.program, 0u);
    ASSERT_NE(instanceNames.vertexArray, 0u);
    ASSERT_NE(instanceNames.buffer, 0u);
  }

  // Code 17 in the instance's own context, into a target of its own.
  FFResult drawInOwnContext() {
    EXPECT_TRUE(testgl::context().makeCurrent());
    std::string error;
    auto target = host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8, error);
    EXPECT_TRUE(target) << error;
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
    EXPECT_EQ(glIsProgram(instanceNames.program), GL_TRUE);
    EXPECT_EQ(glIsVertexArray(instanceNames.vertexArray), GL_TRUE);
    EXPECT_EQ(glIsBuffer(instanceNames.buffer), GL_TRUE);
    glDeleteProgram(instanceNames.program);
    glDeleteVertexArrays(1, &instanceNames.vertexArray);
    glDeleteBuffers(1, &instanceNames.buffer);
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
  ASSERT_EQ(hostNames.program, instanceNames.program);
  ASSERT_EQ(hostNames.vertexArray, instanceNames.vertexArray);
  ASSERT_EQ(hostNames.buffer, instanceNames.buffer);
  glUseProgram(hostNames.program);
  glUniform1f(glGetUniformLocation(hostNames.program, "baseSize"), 0.125f);
  std::string error;
  auto foreignTarget = host::RenderTarget::create(32, 18, host::PixelFormat::Rgba8, error);
  ASSERT_TRUE(foreignTarget) << error;
  foreignTarget->bind();
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<uint8_t> cleared = foreignTarget->readRgba8();
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  host::PluginMessages captured(host::PluginMessages::PassOn::no);
  const FFProcessRecord foreignFrame{0, nullptr, foreignTarget->framebuffer()};
  EXPECT_EQ(plugin->callWithPointer(FF_PROCESS_OPENGL, &foreignFrame, handle).UIntValue, FF_FAIL);
  EXPECT_EQ(plugin->callWithPointer(FF_PROCESS_OPENGL, &foreignFrame, handle).UIntValue, FF_FAIL);
  EXPECT_EQ(foreignTarget->readRgba8(), cleared) << "a frame was drawn into the host's framebuffer";
  EXPECT_EQ(uniformOf(hostNames.program, "baseSize"), 0.125f) << "the host's program got the instance's values";
  EXPECT_EQ(uniformOf(hostNames.program, "time"), 0.0f) << "the host's program got the instance's clock";
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), hostNames.program);

  EXPECT_EQ(drawInOwnContext(), FF_SUCCESS) << "in its own context the instance still draws";

  // De-instantiated in the host's context: freed, the host's objects kept.
  ASSERT_TRUE(foreign.makeCurrent());
  EXPECT_EQ(plugin->call(FF_DEINSTANTIATE_GL, 0u, handle).UIntValue, FF_FAIL);
  EXPECT_EQ(glIsProgram(hostNames.program), GL_TRUE);
  EXPECT_EQ(glIsVertexArray(hostNames.vertexArray), GL_TRUE);
  EXPECT_EQ(glIsBuffer(hostNames.buffer), GL_TRUE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(plugin->call(FF_GET_PARAMETER, 0u, handle).UIntValue, FF_FAIL) << "the instance is not freed";

  const auto lines = testgl::errLines(captured.finish());
  ASSERT_EQ(lines.size(), 2u) << "one line for the frames, one for the de-instantiation";
  EXPECT_NE(lines[0].find("frame not drawn"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("freed without deleting its GL objects"), std::string::npos) << lines[1];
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
