#include <GL/glew.h>

#include "ffgl/FFGLGlew.h"

// GLEW on Windows has no GLX to miss: only its plain success counts.
bool ffglGlewAnswerIsSuccess(unsigned int glewAnswer) { return glewAnswer == GLEW_OK; }
