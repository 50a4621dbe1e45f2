/*
 * Resolves the requested backend to a concrete one, checks it against the platform's list, creates
 * the context, then pins the driver libraries and loads the GL entry points. The order matters:
 * the last two steps work on what a created and current context has brought in. One name table
 * serves both parsing and error messages, so the two cannot drift apart.
 */
#include "host/GlContext.h"

#include <GL/glew.h>

#include <algorithm>
#include <string>

#include "GlPlatform.h"
#include "ffgl/FFGLGlew.h"

namespace host {

platform::Result<std::unique_ptr<GlContext>> createGlContext(GlBackend backend, GlVersion version) {
  const GlBackend chosen = resolveGlBackend(backend);
  const auto available = availableGlBackends();
  // The list itself contains Automatic, so the search alone would let an unresolved request
  // through.
  if (chosen == GlBackend::Automatic || std::find(available.begin(), available.end(), chosen) == available.end())
    return platform::fail(std::string("the ") + glBackendName(chosen) + " backend is not available on this platform");
  auto context = createPlatformGlContext(chosen, version);
  if (!context) return context;
  // Pinning looks only at libraries already loaded, so it has to follow creation.
  pinGlDriverLibraries();
  if (!ffglCallGlewInit())
    return platform::fail(std::string("the ") + glBackendName(chosen) +
                          " context gives no usable OpenGL entry points");
  return context;
}

std::string describeGlVersion(GlVersion version) {
  return "OpenGL " + std::to_string(version.major) + "." + std::to_string(version.minor) + " core";
}

bool parseGlBackend(const std::string& text, GlBackend& backend) {
  for (GlBackend candidate : {GlBackend::Automatic, GlBackend::Egl, GlBackend::Glx, GlBackend::Wgl}) {
    if (text == glBackendName(candidate)) {
      backend = candidate;
      return true;
    }
  }
  return false;
}

const char* glBackendName(GlBackend backend) {
  switch (backend) {
    case GlBackend::Egl:
      return "egl";
    case GlBackend::Glx:
      return "glx";
    case GlBackend::Wgl:
      return "wgl";
    default:
      return "auto";
  }
}

}  // namespace host
