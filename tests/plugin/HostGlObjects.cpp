#include "HostGlObjects.h"

#include <gtest/gtest.h>

#include <vector>

#include "plugin/ShaderSources.h"
#include "testgl/TestGl.h"

namespace {

template <typename IsLive>
std::set<GLuint> liveNames(IsLive isLive) {
  std::set<GLuint> live;
  for (GLuint name = 1; name <= 256; ++name)
    if (isLive(name)) live.insert(name);
  return live;
}

// The one name of `after` that is not in `before`; 0 unless there is exactly one.
std::vector<GLuint> newNames(const std::set<GLuint>& before, const std::set<GLuint>& after) {
  std::vector<GLuint> found;
  for (GLuint name : after)
    if (before.count(name) == 0) found.push_back(name);
  return found;
}

GLuint firstOf(const std::vector<GLuint>& names) { return names.empty() ? 0 : names.front(); }

GLuint compileStage(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

}  // namespace

LiveObjects::LiveObjects()
    : programs(liveNames([](GLuint name) { return glIsProgram(name) == GL_TRUE; })),
      vertexArrays(liveNames([](GLuint name) { return glIsVertexArray(name) == GL_TRUE; })),
      buffers(liveNames([](GLuint name) { return glIsBuffer(name) == GL_TRUE; })) {}

GlNames madeBetween(const LiveObjects& before, const LiveObjects& after) {
  GlNames names;
  names.allPrograms = newNames(before.programs, after.programs);
  names.allVertexArrays = newNames(before.vertexArrays, after.vertexArrays);
  names.allBuffers = newNames(before.buffers, after.buffers);
  names.program = firstOf(names.allPrograms);
  names.vertexArray = firstOf(names.allVertexArrays);
  names.buffer = firstOf(names.allBuffers);
  return names;
}

GlNames makeHostObjectsNamed(const GlNames& wanted) {
  GlNames made;
  for (GLuint name = glCreateProgram(); name != 0 && name <= wanted.program; name = glCreateProgram()) {
    made.program = name;
    if (name == wanted.program) break;
  }
  const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexShaderSource);
  const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentShaderSource);
  glAttachShader(made.program, vertex);
  glAttachShader(made.program, fragment);
  glBindAttribLocation(made.program, 0, "position");
  glLinkProgram(made.program);
  for (;;) {
    glGenVertexArrays(1, &made.vertexArray);
    glBindVertexArray(made.vertexArray);
    if (made.vertexArray == 0 || made.vertexArray >= wanted.vertexArray) break;
  }
  for (;;) {
    glGenBuffers(1, &made.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, made.buffer);
    if (made.buffer == 0 || made.buffer >= wanted.buffer) break;
  }
  const float data[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_STATIC_DRAW);
  return made;
}

float uniformOf(GLuint program, const char* name) {
  float value = -1.0f;
  glGetUniformfv(program, glGetUniformLocation(program, name), &value);
  return value;
}

void expectFramesRefusedAndHostStateKept(const host::PluginLibrary& plugin, void* handle, GLuint hostProgram,
                                         const host::RenderTarget& target) {
  glUseProgram(hostProgram);
  glUniform1f(glGetUniformLocation(hostProgram, "baseSize"), 0.125f);
  target.bind();
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<uint8_t> cleared = target.readRgba8();
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const FFProcessRecord frame{0, nullptr, target.framebuffer()};
  EXPECT_EQ(plugin.callWithPointer(FF_PROCESS_OPENGL, &frame, handle).UIntValue, FF_FAIL);
  EXPECT_EQ(plugin.callWithPointer(FF_PROCESS_OPENGL, &frame, handle).UIntValue, FF_FAIL);
  EXPECT_EQ(target.readRgba8(), cleared) << "a frame was drawn into the host's framebuffer";
  EXPECT_EQ(uniformOf(hostProgram, "baseSize"), 0.125f) << "the host's program got the instance's values";
  EXPECT_EQ(uniformOf(hostProgram, "time"), 0.0f) << "the host's program got the instance's clock";
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), hostProgram);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
      << "a refused frame raised a GL error in the host's context";
}

void expectFreedWithHostObjectsKept(const host::PluginLibrary& plugin, void* handle, const GlNames& hostNames,
                                    host::PluginMessages& captured) {
  EXPECT_EQ(plugin.call(FF_DEINSTANTIATE_GL, 0u, handle).UIntValue, FF_FAIL);
  EXPECT_EQ(glIsProgram(hostNames.program), GL_TRUE);
  EXPECT_EQ(glIsVertexArray(hostNames.vertexArray), GL_TRUE);
  EXPECT_EQ(glIsBuffer(hostNames.buffer), GL_TRUE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(plugin.call(FF_GET_PARAMETER, 0u, handle).UIntValue, FF_FAIL) << "the instance is not freed";

  const auto lines = testgl::errLines(captured.finish());
  ASSERT_EQ(lines.size(), 2u) << "one line for the frames, one for the de-instantiation";
  EXPECT_NE(lines[0].find("frame not drawn"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("freed without deleting its GL objects"), std::string::npos) << lines[1];
}
