// The GL context backend of Windows: WGL.
#include "GlPlatform.h"

namespace host {

std::vector<GlBackend> availableGlBackends() { return {GlBackend::Automatic, GlBackend::Wgl}; }

GlBackend resolveGlBackend(GlBackend backend) { return backend == GlBackend::Automatic ? GlBackend::Wgl : backend; }

std::unique_ptr<GlContext> createPlatformGlContext(GlBackend, GlVersion version, std::string& error) {
  return createWglContext(version, error);
}

}  // namespace host
