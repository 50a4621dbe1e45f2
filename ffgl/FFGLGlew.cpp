#include "FFGLGlew.h"

#include <GL/glew.h>

#include <mutex>

namespace {

// glewInit rewrites GLEW's process-wide entry points and clears and refills its
// extension flags. Two threads that instantiate at once, each with its own
// context, would run it over one another (the layer's first initialisation
// and each instance's own set-up both call it), so calls take turns here.
std::mutex glewInitMutex;

}  // namespace

bool ffglGlewAnswerIsSuccess(unsigned int glewAnswer) {
  if (glewAnswer == GLEW_OK) return true;
#if defined(__linux__) && defined(GLEW_ERROR_NO_GLX_DISPLAY)
  if (glewAnswer == GLEW_ERROR_NO_GLX_DISPLAY) return true;
#endif
  return false;
}

bool ffglCallGlewInit() {
  const std::lock_guard<std::mutex> lock(glewInitMutex);
  glewExperimental = GL_TRUE;
  return ffglGlewAnswerIsSuccess(glewInit());
}

bool ffglInitialiseGlewOnce() {
  // Process-wide by nature: GLEW's entry points are process-wide too. A
  // function-local static is made once, and threads that arrive while it is
  // being made wait for that first outcome.
  static const bool initialised = ffglCallGlewInit();
  return initialised;
}
