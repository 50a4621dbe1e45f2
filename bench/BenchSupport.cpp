#include "BenchSupport.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace bench {

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::unique_ptr<host::PluginInstance> instantiate(const host::PluginLibrary& plugin, const Setting& setting, int width,
                                                  int height) {
  auto instance = host::PluginInstance::create(
      plugin, host::Viewport{0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
  if (!instance) {
    std::fprintf(stderr, "bench: %s failed to instantiate\n", plugin.path().c_str());
    return nullptr;
  }
  for (const auto& value : setting.values) instance->setParameter(value.first, value.second);
  return instance;
}

std::unique_ptr<host::GlContext> coldContext() {
  // (Under wine Mesa reads the environment wine started with: the bench
  // targets set it there too.)
  host::setGlDriverVariable("MESA_SHADER_CACHE_DISABLE", "true");
  return valueOrSaid(host::createGlContext(host::GlBackend::Automatic));
}

std::unique_ptr<host::RenderTarget> rgba8Target(int width, int height) {
  return valueOrSaid(host::RenderTarget::create(width, height, host::PixelFormat::Rgba8));
}

std::array<float, plugin::parameter::count> parametersOf(const Setting& setting) {
  std::array<float, plugin::parameter::count> params{};
  for (uint32_t index = 0; index < plugin::parameter::count; ++index)
    params[index] = plugin::parameterTable[index].defaultValue;
  for (const auto& value : setting.values) params[value.first] = value.second;
  return params;
}

double firstFrameMs(const host::PluginLibrary& plugin, const host::RenderTarget& target) {
  target.bind();
  glFinish();
  const auto start = Clock::now();
  auto instance = instantiate(plugin, Setting{"defaults", {}}, target.width(), target.height());
  if (!instance) return -1.0;
  target.bind();
  instance->draw(target.framebuffer());
  glFinish();
  return millisecondsSince(start);
}

namespace {

GLuint compiledStage(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

}  // namespace

unsigned int hostProgram(const char* vertexSource, const char* fragmentSource) {
  const GLuint vertex = compiledStage(GL_VERTEX_SHADER, vertexSource);
  const GLuint fragment = compiledStage(GL_FRAGMENT_SHADER, fragmentSource);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glBindAttribLocation(program, 0, "position");
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;
  glDeleteProgram(program);
  return 0;
}

}  // namespace bench
