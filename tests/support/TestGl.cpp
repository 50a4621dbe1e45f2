#include "TestGl.h"

#include <cstdlib>

namespace testgl {

host::GlBackend backendUnderTest() {
  const char* name = std::getenv("TESSALOQUIN_TEST_GL");
  host::GlBackend backend = host::GlBackend::Automatic;
  if (name != nullptr && !host::parseGlBackend(name, backend)) {
    ADD_FAILURE() << "TESSALOQUIN_TEST_GL must name a GL backend (auto, egl, glx, wgl), not " << name;
  }
  return backend;
}

host::GlContext& context() {
  // Kept to the end of the process, never destroyed: the driver then stays
  // loaded, so that a leak checker at exit sees its memory as reachable and
  // names its code in any report.
  static host::GlContext* const shared = [] {
    std::string error;
    std::unique_ptr<host::GlContext> made = host::createGlContext(backendUnderTest(), error);
    if (!made) {
      std::fprintf(stderr, "no GL context: %s\n", error.c_str());
      std::abort();
    }
    return made.release();
  }();
  return *shared;
}

std::string pluginPath() { return TESSALOQUIN_TEST_PLUGIN; }

std::string pluginVariantPath(const std::string& name) {
  return std::string(TESSALOQUIN_TEST_PLUGIN_DIR) + "/" + name + TESSALOQUIN_TEST_MODULE_SUFFIX;
}

std::unique_ptr<host::PluginLibrary> loadPlugin(const std::string& path) {
  std::string error;
  auto library = host::PluginLibrary::load(path, error);
  EXPECT_TRUE(library) << error;
  return library;
}

void drawFrames(const host::PluginInstance& instance, const host::RenderTarget& target, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    target.bind();
    ASSERT_EQ(instance.draw(target.framebuffer()), FF_SUCCESS) << "frame " << frame + 1;
  }
}

}  // namespace testgl
