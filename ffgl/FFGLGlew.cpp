#include "FFGLGlew.h"

#include <GL/glew.h>

bool ffglGlewAnswerIsSuccess(unsigned int glewAnswer) {
  if (glewAnswer == GLEW_OK) return true;
#if defined(__linux__) && defined(GLEW_ERROR_NO_GLX_DISPLAY)
  if (glewAnswer == GLEW_ERROR_NO_GLX_DISPLAY) return true;
#endif
  return false;
}

bool ffglCallGlewInit() {
  glewExperimental = GL_TRUE;
  return ffglGlewAnswerIsSuccess(glewInit());
}

bool ffglInitialiseGlewOnce() {
  // Process-wide by nature: GLEW's entry points are process-wide too.
  static const bool initialised = ffglCallGlewInit();
  return initialised;
}
