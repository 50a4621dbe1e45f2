// The GL context backends of Linux: EGL and GLX.
#include <cstdlib>

#include "GlPlatform.h"

namespace host {

std::vector<GlBackend> availableGlBackends() { return {GlBackend::Automatic, GlBackend::Egl, GlBackend::Glx}; }

// With DISPLAY unset or empty there is no X server to reach, so EGL is taken, which can do without
// one.
GlBackend resolveGlBackend(GlBackend backend) {
  if (backend != GlBackend::Automatic) return backend;
  const char* display = std::getenv("DISPLAY");
  return (display == nullptr || *display == '\0') ? GlBackend::Egl : GlBackend::Glx;
}

// Anything but Egl ends up at GLX, so the caller has to rule out other backends first.
platform::Result<std::unique_ptr<GlContext>> createPlatformGlContext(GlBackend backend, GlVersion version) {
  return backend == GlBackend::Egl ? createEglContext(version) : createGlxContext(version);
}

}  // namespace host
