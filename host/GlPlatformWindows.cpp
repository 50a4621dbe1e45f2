// The GL context backend of Windows: WGL.
#include "GlPlatform.h"

namespace host {

std::vector<GlBackend> availableGlBackends() { return {GlBackend::Automatic, GlBackend::Wgl}; }

GlBackend resolveGlBackend(GlBackend backend) { return backend == GlBackend::Automatic ? GlBackend::Wgl : backend; }

platform::Result<std::unique_ptr<GlContext>> createPlatformGlContext(GlBackend, GlVersion version) {
  return createWglContext(version);
}

}  // namespace host
