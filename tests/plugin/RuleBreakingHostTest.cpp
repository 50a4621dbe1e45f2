// Hosts that break the rules of the frame call: transform feedback left
// active (glUseProgram is refused, and an upload meant for the plug-in's
// program would land in the host's), and a host's own program and uniforms
// around the frame.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/FFGLTypes.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/PluginMessages.h"
#include "host/RenderTarget.h"
#include "testgl/TestGl.h"
#include "testsupport/Results.h"

namespace {

// A host program with transform feedback varyings and 24 float uniforms at
// the lowest locations, where the plug-in's own uniforms also sit.
constexpr int hostUniforms = 24;
constexpr const char* hostVertex = R"(#version 410
uniform float u[24];
out float captured;
void main()
{
    float sum = 0.0;
    for (int i = 0; i < 24; ++i) sum += u[i];
    captured = sum;
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
)";

class HostProgram {
 public:
  HostProgram() {
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &hostVertex, nullptr);
    glCompileShader(shader);
    program = glCreateProgram();
    glAttachShader(program, shader);
    const char* varyings[] = {"captured"};
    glTransformFeedbackVaryings(program, 1, varyings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    glDeleteShader(shader);
    glGenBuffers(1, &feedbackBuffer);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, feedbackBuffer);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, 1024, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
    glGenVertexArrays(1, &vertexArray);
  }
  ~HostProgram() {
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &feedbackBuffer);
    glDeleteProgram(program);
  }
  bool linked() const {
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status != 0;
  }
  std::array<float, hostUniforms> uniforms() const {
    std::array<float, hostUniforms> values{};
    for (int i = 0; i < hostUniforms; ++i) glGetUniformfv(program, locationOf(i), &values[i]);
    return values;
  }
  void setUniforms() const {
    for (int i = 0; i < hostUniforms; ++i) glProgramUniform1f(program, locationOf(i), 1000.0f + i);
  }
  // The host's program in use, feeding its buffer: transform feedback active.
  void beginFeedback() const {
    glUseProgram(program);
    glBindVertexArray(vertexArray);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, feedbackBuffer);
    glBeginTransformFeedback(GL_POINTS);
  }
  void endFeedback() const {
    glEndTransformFeedback();
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindVertexArray(0);
    glUseProgram(0);
  }
  GLuint name() const { return program; }

 private:
  GLint locationOf(int i) const {
    const std::string name = "u[" + std::to_string(i) + "]";
    return glGetUniformLocation(program, name.c_str());
  }
  GLuint program = 0;
  GLuint feedbackBuffer = 0;
  GLuint vertexArray = 0;
};

// An instance drawing into a 64x36 float target beside the host's program,
// its uniforms set to values of the host's own.
class RuleBreakingHost : public ::testing::Test {
 protected:
  void SetUp() override {
    testgl::context();
    while (glGetError() != GL_NO_ERROR) {
    }
    plugin = testgl::loadPlugin();
    ASSERT_TRUE(plugin);
    target = testsupport::valueOf(host::RenderTarget::create(64, 36, host::PixelFormat::Rgba32F));
    ASSERT_TRUE(target);
    instance = host::PluginInstance::create(*plugin, host::Viewport{0, 0, 64, 36});
    ASSERT_TRUE(instance);
    hostProgram = std::make_unique<HostProgram>();
    ASSERT_TRUE(hostProgram->linked());
    hostProgram->setUniforms();
    hostValues = hostProgram->uniforms();
    target->bind();
    glViewport(0, 0, 64, 36);
  }
  void TearDown() override { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

  std::unique_ptr<host::PluginLibrary> plugin;
  std::unique_ptr<host::RenderTarget> target;
  std::unique_ptr<host::PluginInstance> instance;
  std::unique_ptr<HostProgram> hostProgram;
  std::array<float, hostUniforms> hostValues{};
};

TEST_F(RuleBreakingHost, TransformFeedbackActiveDrawsNothingAndLeavesTheHostsProgramAlone) {
  const HostProgram& host = *hostProgram;
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  host.beginFeedback();
  // Several frames: a plug-in that skipped only the first would show.
  {
    host::PluginMessages captured(host::PluginMessages::PassOn::no);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(instance->draw(target->framebuffer()), FF_FAIL) << frame;
    EXPECT_EQ(testgl::errLines(captured.finish()).size(), 1u) << "one ERR: line for the refused frames";
  }
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), host.name()) << "the host's program must stay in use";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the refusal must leave no GL error";
  host.endFeedback();
  EXPECT_EQ(host.uniforms(), hostValues) << "an upload reached the host's program";
  const auto untouched = target->readFloat();
  size_t drawn = 0;
  for (size_t i = 0; i < untouched.size(); i += 4)
    if (untouched[i] != 0.25f || untouched[i + 1] != 0.5f || untouched[i + 2] != 0.75f) ++drawn;
  EXPECT_EQ(drawn, 0u) << "pixels drawn while transform feedback was active";

  // Once the host ends it, the frames are drawn again; a later run of
  // refused frames says so again, once.
  EXPECT_EQ(instance->draw(target->framebuffer()), FF_SUCCESS);
  const auto pixels = target->readFloat();
  EXPECT_EQ(pixels[2], 0.05f) << "the background, drawn";
  EXPECT_EQ(host.uniforms(), hostValues);
  host.beginFeedback();
  {
    host::PluginMessages captured(host::PluginMessages::PassOn::no);
    for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(instance->draw(target->framebuffer()), FF_FAIL) << frame;
    EXPECT_EQ(testgl::errLines(captured.finish()).size(), 1u);
  }
  host.endFeedback();
}

// With the host's own program in use around a frame, every upload goes to
// the plug-in's program: the host's uniforms keep their values.
TEST_F(RuleBreakingHost, FramesLeaveTheUniformsOfTheHostsProgramInUseAlone) {
  glUseProgram(hostProgram->name());
  EXPECT_EQ(instance->draw(target->framebuffer()), FF_SUCCESS);
  glUseProgram(0);
  EXPECT_EQ(hostProgram->uniforms(), hostValues);
}

}  // namespace
