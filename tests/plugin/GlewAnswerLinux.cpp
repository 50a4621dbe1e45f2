// Debian's GLX-built GLEW answers GLEW_ERROR_NO_GLX_DISPLAY in an EGL context,
// entry points loaded.
extern const bool noGlxDisplayIsSuccess = true;
