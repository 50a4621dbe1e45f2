// GLEW on Windows has no GLX to miss: the answer is a plain failure.
extern const bool noGlxDisplayIsSuccess = false;
