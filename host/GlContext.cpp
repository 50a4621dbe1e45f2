#include "GlContext.h"

#include <GL/glew.h>

#include <cstdlib>

#include "../ffgl/FFGLGlew.h"

namespace host {

namespace {

GlBackend resolve(GlBackend backend) {
  if (backend != GlBackend::Automatic) return backend;
  const char* display = std::getenv("DISPLAY");
  return (display == nullptr || *display == '\0') ? GlBackend::Egl : GlBackend::Glx;
}

}  // namespace

std::unique_ptr<GlContext> createGlContext(GlBackend backend, std::string& error) {
  const GlBackend chosen = resolve(backend);
  std::unique_ptr<GlContext> context =
      chosen == GlBackend::Egl ? createEglContext(error) : createGlxContext(error);
  if (!context) return nullptr;
  pinGlDriverLibraries();
  if (!ffglCallGlewInit()) {
    error = std::string("the ") + glBackendName(chosen) + " context gives no usable OpenGL entry points";
    return nullptr;
  }
  return context;
}

bool parseGlBackend(const std::string& text, GlBackend& backend) {
  if (text == "auto") backend = GlBackend::Automatic;
  else if (text == "egl") backend = GlBackend::Egl;
  else if (text == "glx") backend = GlBackend::Glx;
  else return false;
  return true;
}

const char* glBackendName(GlBackend backend) {
  switch (backend) {
    case GlBackend::Egl: return "egl";
    case GlBackend::Glx: return "glx";
    default: return "auto";
  }
}

}  // namespace host
