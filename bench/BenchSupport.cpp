/*
 * Times plug-in instances through a host on the current OpenGL context and compares what they
 * draw. The context has to exist before targets, instances or programs are made. A library and a
 * setting then become an instance, which is drawn into a target and timed up to a glFinish.
 * Failure comes back as null, an empty vector, 0 or a negative time, so callers test the value
 * before using it.
 */
#include "BenchSupport.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ThreadTime.h"

namespace bench {

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's order survives. An even count gives the upper of the two
// middle values: {4, 1, 3, 2} gives 3. There must be at least one value.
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

std::vector<std::unique_ptr<host::PluginLibrary>> loadLibraries(char** argv, const std::vector<int>& arguments) {
  std::vector<std::unique_ptr<host::PluginLibrary>> loaded;
  for (const int argument : arguments) {
    loaded.push_back(valueOrSaid(host::PluginLibrary::load(argv[argument])));
    // One failure drops the whole list, and the libraries already loaded go with it, so a caller
    // only has to test for empty.
    if (!loaded.back()) return {};
  }
  return loaded;
}

std::unique_ptr<host::RenderTarget> rgba8Target(int width, int height) {
  return valueOrSaid(host::RenderTarget::create(width, height, host::PixelFormat::Rgba8));
}

std::array<float, plugin::parameter::count> parametersOf(const Setting& setting) {
  std::array<float, plugin::parameter::count> params{};
  for (uint32_t index = 0; index < plugin::parameter::count; ++index)
    params[index] = plugin::parameterTable[index].defaultValue;
  // Written after the defaults so that the setting wins; where an index appears twice, the later
  // value stays. Indices must be below the parameter count.
  for (const auto& value : setting.values) params[value.first] = value.second;
  return params;
}

double firstFrameMs(const host::PluginLibrary& plugin, const host::RenderTarget& target) {
  target.bind();
  // Waits for work queued earlier, which would otherwise be counted in this time.
  glFinish();
  const auto start = Clock::now();
  auto instance = instantiate(plugin, Setting{"defaults", {}}, target.width(), target.height());
  if (!instance) return -1.0;
  target.bind();
  instance->draw(target.framebuffer());
  glFinish();
  return millisecondsSince(start);
}

std::vector<TurnFigures> drawInTurns(const std::vector<const host::PluginInstance*>& instances,
                                     const host::RenderTarget& target, int rounds, int framesPerRound) {
  const size_t count = instances.size();
  std::vector<std::vector<double>> roundMs(count), threadUs(count);
  for (int round = 0; round < rounds; ++round) {
    for (size_t turn = 0; turn < count; ++turn) {
      // Each round starts one instance later: with three, the orders are 0 1 2, then 1 2 0, then 2
      // 0 1. Figures are stored under v, so they stay in the callers' order.
      const size_t v = (turn + static_cast<size_t>(round)) % count;
      std::vector<double> frames;
      for (int frame = 0; frame < framesPerRound; ++frame) {
        target.bind();
        const auto start = Clock::now();
        const double cpuStart = platform::threadMicroseconds();
        instances[v]->draw(target.framebuffer());
        // Read before glFinish, so it holds the draw call alone, while the wall time below
        // includes the wait for the finished frame.
        threadUs[v].push_back(platform::threadMicroseconds() - cpuStart);
        glFinish();
        frames.push_back(millisecondsSince(start));
      }
      roundMs[v].push_back(median(frames));
    }
  }
  std::vector<TurnFigures> figures(count);
  for (size_t v = 0; v < count; ++v) {
    // A median of medians, so one disturbed round hardly moves it. Both rounds and framesPerRound
    // must be at least 1.
    figures[v].ms = median(roundMs[v]);
    figures[v].threadUs = median(threadUs[v]);
  }
  std::vector<std::vector<uint8_t>> pictures(count);
  for (size_t v = 0; v < count; ++v) {
    target.bind();
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    instances[v]->draw(target.framebuffer());
    pictures[v] = target.readRgba8();
  }
  for (size_t v = 0; v < count; ++v) {
    size_t differing = 0;
    // Steps one RGBA pixel at a time, so a pixel counts once however many of its channels differ.
    // The first instance is compared with itself and gets 0.
    for (size_t i = 0; i + 4 <= pictures[v].size(); i += 4)
      if (std::memcmp(&pictures[v][i], &pictures[0][i], 4) != 0) ++differing;
    figures[v].differingPixels = differing;
  }
  return figures;
}

namespace {

// Does not read the compile status: a stage that failed to compile makes the link fail, which
// hostProgram checks.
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
  // Has to come before the link, since a binding only takes effect at the next one.
  glBindAttribLocation(program, 0, "position");
  glLinkProgram(program);
  // Only marks the stages for deletion while they are attached; they go when the program does.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;
  glDeleteProgram(program);
  return 0;
}

}  // namespace bench
