#include <GL/glew.h>

#include "ffgl/FFGLGlew.h"

// Debian's GLEW, built for GLX, answers GLEW_ERROR_NO_GLX_DISPLAY in an EGL
// context once it has loaded every entry point.
bool ffglGlewAnswerIsSuccess(unsigned int glewAnswer) {
  return glewAnswer == GLEW_OK || glewAnswer == GLEW_ERROR_NO_GLX_DISPLAY;
}
