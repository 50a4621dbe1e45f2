#include "HostGlObjects.h"

#include "ShaderSources.h"

namespace {

template <typename IsLive>
std::set<GLuint> liveNames(IsLive isLive) {
  std::set<GLuint> live;
  for (GLuint name = 1; name <= 256; ++name)
    if (isLive(name)) live.insert(name);
  return live;
}

// The one name of `after` that is not in `before`; 0 unless there is exactly one.
GLuint newName(const std::set<GLuint>& before, const std::set<GLuint>& after) {
  GLuint found = 0;
  int count = 0;
  for (GLuint name : after) {
    if (before.count(name) == 0) {
      found = name;
      ++count;
    }
  }
  return count == 1 ? found : 0;
}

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
  return {newName(before.programs, after.programs), newName(before.vertexArrays, after.vertexArrays),
          newName(before.buffers, after.buffers)};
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
