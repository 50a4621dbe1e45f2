// An instance called while another GL context is current. Its GL names mean
// other objects there: a host's program, vertex array and buffer that happen
// to carry the same names. A frame in that context draws nothing, and the
// de-instantiation frees the instance without deleting anything there.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/PluginMessages.h"
#include "plugin/ShaderSources.h"
#include "testgl/TestGl.h"

namespace {

const FFViewportRecord viewport{0, 0, 32, 18};

template <typename IsLive>
std::set<GLuint> liveNames(IsLive isLive) {
  std::set<GLuint> live;
  for (GLuint name = 1; name <= 256; ++name)
    if (isLive(name)) live.insert(name);
  return live;
}

// The names of `after` that are not in `before`, in ascending order.
std::vector<GLuint> newNames(const std::set<GLuint>& before, const std::set<GLuint>& after) {
  std::vector<GLuint> found;
  for (GLuint name : after)
    if (before.count(name) == 0) found.push_back(name);
  return found;
}

// The instance's objects: its programs (the picture's and the background's),
// its vertex arrays and buffers (the quad's and the rectangles').
struct GlNames {
  std::vector<GLuint> programs;
  std::vector<GLuint> vertexArrays;
  std::vector<GLuint> buffers;
};

// The live programs, vertex arrays and buffers of the current context.
struct LiveObjects {
  std::set<GLuint> programs = liveNames([](GLuint name) { return glIsProgram(name) == GL_TRUE; });
  std::set<GLuint> vertexArrays = liveNames([](GLuint name) { return glIsVertexArray(name) == GL_TRUE; });
  std::set<GLuint> buffers = liveNames([](GLuint name) { return glIsBuffer(name) == GL_TRUE; });
};

GlNames madeBetween(const LiveObjects& before, const LiveObjects& after) {
  return {newNames(before.programs, after.programs), newNames(before.vertexArrays, after.vertexArrays),
          newNames(before.buffers, after.buffers)};
}

GLuint compileStage(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Names made by `make` (and kept made by `use`) until the last of `wanted`:
// those of them that are `wanted`'s.
template <typename Make, typename Use>
std::vector<GLuint> makeNamed(const std::vector<GLuint>& wanted, Make make, Use use) {
  std::vector<GLuint> made;
  if (wanted.empty()) return made;
  for (GLuint name = make(); name != 0; name = make()) {
    use(name);
    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) made.push_back(name);
    if (name >= wanted.back()) break;
  }
  return made;
}

// The host's objects in the current context, made until their names are
// `wanted`'s (a fresh context counts its names from 1, as the instance's did).
// The programs are the plug-in's own, so that a frame drawn by mistake would
// find every uniform it uploads.
GlNames makeHostObjectsNamed(const GlNames& wanted) {
  GlNames made;
  const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexShaderSource);
  const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentShaderSource);
  made.programs = makeNamed(
      wanted.programs, [] { return glCreateProgram(); },
      [&](GLuint program) {
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glBindAttribLocation(program, 0, "position");
        glLinkProgram(program);
      });
  made.vertexArrays = makeNamed(
      wanted.vertexArrays,
      [] {
        GLuint name = 0;
        glGenVertexArrays(1, &name);
        return name;
      },
      [](GLuint name) { glBindVertexArray(name); });
  made.buffers = makeNamed(
      wanted.buffers,
      [] {
        GLuint name = 0;
        glGenBuffers(1, &name);
        return name;
      },
      [](GLuint name) { glBindBuffer(GL_ARRAY_BUFFER, name); });
  const float data[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_STATIC_DRAW);
  return made;
}

float uniformOf(GLuint program, const char* name) {
  float value = -1.0f;
  glGetUniformfv(program, glGetUniformLocation(program, name), &value);
  return value;
}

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
  const GLuint hostProgram = hostNames.programs.front();
  glUseProgram(hostProgram);
  glUniform1f(glGetUniformLocation(hostProgram, "baseSize"), 0.125f);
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
  for (GLuint program : hostNames.programs)
    EXPECT_EQ(uniformOf(program, "time"), 0.0f) << "the host's program got the instance's clock";
  EXPECT_EQ(uniformOf(hostProgram, "baseSize"), 0.125f) << "the host's program got the instance's values";
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), hostProgram);

  EXPECT_EQ(drawInOwnContext(), FF_SUCCESS) << "in its own context the instance still draws";

  // De-instantiated in the host's context: freed, the host's objects kept.
  ASSERT_TRUE(foreign.makeCurrent());
  EXPECT_EQ(plugin->call(FF_DEINSTANTIATE_GL, 0u, handle).UIntValue, FF_FAIL);
  for (GLuint program : hostNames.programs) EXPECT_EQ(glIsProgram(program), GL_TRUE);
  for (GLuint vertexArray : hostNames.vertexArrays) EXPECT_EQ(glIsVertexArray(vertexArray), GL_TRUE);
  for (GLuint buffer : hostNames.buffers) EXPECT_EQ(glIsBuffer(buffer), GL_TRUE);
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
