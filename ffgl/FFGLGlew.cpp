#include "ffgl/FFGLGlew.h"

#include <GL/glew.h>

#include <mutex>

namespace {

// glewInit rewrites GLEW's process-wide entry points and clears and refills its
// extension flags. Two threads that instantiate at once, each with its own
// context, would run it over one another (the layer's first initialisation
// and each instance's own set-up both call it), so calls take turns here.
std::mutex glewInitMutex;

// The layer's start-up of GLEW: unknown until a call settles it. Only a
// success, or a failure with a context current, settles it; a call made with
// no context current (a host's folder scan on a worker thread) fails alone.
enum class GlewStartUp { unknown, succeeded, failed };
std::mutex glewStartUpMutex;
GlewStartUp glewStartUp = GlewStartUp::unknown;

}  // namespace

bool ffglCallGlewInit() {
  const std::lock_guard<std::mutex> lock(glewInitMutex);
  glewExperimental = GL_TRUE;
  return ffglGlewAnswerIsSuccess(glewInit());
}

bool ffglInitialiseGlewOnce() {
  // Process-wide by nature: GLEW's entry points are process-wide too. Threads
  // that arrive while the first call runs wait for its outcome.
  const std::lock_guard<std::mutex> lock(glewStartUpMutex);
  if (glewStartUp != GlewStartUp::unknown) return glewStartUp == GlewStartUp::succeeded;
  // glGetString is the system library's own: it answers null when no context is current.
  if (glGetString(GL_VERSION) == nullptr) return false;
  glewStartUp = ffglCallGlewInit() ? GlewStartUp::succeeded : GlewStartUp::failed;
  return glewStartUp == GlewStartUp::succeeded;
}
