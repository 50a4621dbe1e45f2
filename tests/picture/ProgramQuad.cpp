/*
 * Builds a GL program from two shader sources together with a quad that fills clip space, then
 * draws it offscreen and returns the pixels as floats. build does all the fallible shader work and
 * hands back either a ready object or the compile or link log. Between build and draw a caller can
 * set uniforms through location; they live in the program, so they last across draws.
 */
#include "ProgramQuad.h"

#include <utility>

#include "host/RenderTarget.h"
#include "platform/Result.h"
#include "testsupport/Results.h"

namespace picture {
namespace {

platform::Result<host::GlShader> compile(GLenum stage, const char* source) {
  host::GlShader shader(glCreateShader(stage));
  glShaderSource(shader.get(), 1, &source, nullptr);
  glCompileShader(shader.get());
  GLint status = 0;
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &status);
  if (status == 0) {
    // Zero-filled, so an empty driver log still yields a valid string; a longer one is cut to 2047
    // characters plus the terminator.
    char log[2048] = {0};
    glGetShaderInfoLog(shader.get(), sizeof log, nullptr, log);
    return platform::fail(log);
  }
  return shader;
}

}  // namespace

platform::Result<std::unique_ptr<ProgramQuad>> ProgramQuad::build(const char* vertexSource,
                                                                  const char* fragmentSource) {
  platform::Result<host::GlShader> vertex = compile(GL_VERTEX_SHADER, vertexSource);
  if (!vertex) return std::move(vertex).failure();
  platform::Result<host::GlShader> fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!fragment) return std::move(fragment).failure();

  std::unique_ptr<ProgramQuad> quad(new ProgramQuad());
  quad->linked = host::GlProgram(glCreateProgram());
  glAttachShader(quad->program(), vertex->get());
  glAttachShader(quad->program(), fragment->get());
  // Attribute bindings take effect at the next link, so they must come before glLinkProgram; 0 and
  // 1 match the pointers set up below.
  glBindAttribLocation(quad->program(), 0, "position");
  glBindAttribLocation(quad->program(), 1, "reachingSlots");
  glLinkProgram(quad->program());
  GLint status = 0;
  glGetProgramiv(quad->program(), GL_LINK_STATUS, &status);
  if (status == 0) {
    char log[2048] = {0};
    glGetProgramInfoLog(quad->program(), sizeof log, nullptr, log);
    return platform::fail(log);
  }

  // Strip order: the first three corners form one triangle and the last three the other, together
  // covering -1 to 1 on both axes.
  constexpr GLfloat corners[8] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  quad->vertexArray = host::GlVertexArray(name);
  glGenBuffers(1, &name);
  quad->vertexBuffer = host::GlBuffer(name);
  // Bound before the attribute calls, because the vertex array records the pointers, their buffers
  // and the enabled flags; draw then binds nothing else for its vertices.
  glBindVertexArray(quad->vertexArray.get());
  glBindBuffer(GL_ARRAY_BUFFER, quad->vertexBuffer.get());
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(0);
  // Every slot may reach every pixel of the quad, as in the plug-in's one-quad frame.
  constexpr GLuint everySlot[4] = {~0u, ~0u, ~0u, ~0u};
  glGenBuffers(1, &name);
  quad->slotMaskBuffer = host::GlBuffer(name);
  glBindBuffer(GL_ARRAY_BUFFER, quad->slotMaskBuffer.get());
  glBufferData(GL_ARRAY_BUFFER, sizeof everySlot, everySlot, GL_STATIC_DRAW);
  glVertexAttribIPointer(1, 1, GL_UNSIGNED_INT, 0, nullptr);
  glEnableVertexAttribArray(1);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return quad;
}

// Gives -1 for a name that is not an active uniform, including one the linker dropped as unused;
// glUniform calls silently ignore that location.
GLint ProgramQuad::location(const char* name) const { return glGetUniformLocation(program(), name); }

// Uses a fresh target per call and returns an empty vector if it can't be created, so check the
// size before indexing.
std::vector<float> ProgramQuad::draw(int width, int height) const {
  const auto target = testsupport::valueOf(host::RenderTarget::create(width, height, host::PixelFormat::Rgba32F));
  if (!target) return {};
  target->bind();
  glUseProgram(program());
  glBindVertexArray(vertexArray.get());
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  glUseProgram(0);
  auto pixels = target->readFloat();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return pixels;
}

}  // namespace picture
