#include "testgl/TestGl.h"
#include "testsupport/Results.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/GlContext.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"

namespace testgl {

host::GlBackend backendUnderTest() {
  const char* name = std::getenv("TESSALOQUIN_TEST_GL");
  host::GlBackend backend = host::GlBackend::Automatic;
  if (name != nullptr && !host::parseGlBackend(name, backend)) {
    ADD_FAILURE() << "TESSALOQUIN_TEST_GL must name a GL backend (auto, egl, glx, wgl), not " << name;
  }
  return backend;
}

namespace {

// Kept to the end of the process, never destroyed: the driver then stays
// loaded, so that a leak checker at exit sees its memory as reachable and
// names its code in any report. (An EGL context's end would also end the
// display that the other context shares.)
host::GlContext* makeKeptContext() {
  auto context = host::createGlContext(backendUnderTest());
  if (!context) {
    std::fprintf(stderr, "no GL context: %s\n", context.message().c_str());
    std::abort();
  }
  std::unique_ptr<host::GlContext> made = std::move(*context);
  // A suite meant for one driver (the identity suites on softpipe) runs on it
  // or not at all: a driver variable that went unheard must not pass for it.
  const char* expected = std::getenv("TESSALOQUIN_TEST_RENDERER");
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (expected != nullptr && (renderer == nullptr || std::strstr(renderer, expected) == nullptr)) {
    std::fprintf(stderr, "the GL renderer is %s, not %s (TESSALOQUIN_TEST_RENDERER)\n",
                 renderer != nullptr ? renderer : "unknown", expected);
    std::abort();
  }
  return made.release();
}

}  // namespace

host::GlContext& context() {
  static host::GlContext* const shared = makeKeptContext();
  return *shared;
}

host::GlContext& otherContext() {
  static host::GlContext* const other = makeKeptContext();
  return *other;
}

std::string pluginPath() { return TESSALOQUIN_TEST_PLUGIN; }

std::string pluginVariantPath(const std::string& name) {
  return std::string(TESSALOQUIN_TEST_PLUGIN_DIR) + "/" + name + TESSALOQUIN_TEST_MODULE_SUFFIX;
}

std::unique_ptr<host::PluginLibrary> loadPlugin(const std::string& path) {
  auto library = testsupport::valueOf(host::PluginLibrary::load(path));
  EXPECT_TRUE(library);
  return library;
}

std::vector<std::string> errLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.rfind("ERR: ", 0) == 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void drawFrames(const host::PluginInstance& instance, const host::RenderTarget& target, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    target.bind();
    ASSERT_TRUE(host::succeeded(instance.draw(target.framebuffer()))) << "frame " << frame + 1;
  }
}

}  // namespace testgl
