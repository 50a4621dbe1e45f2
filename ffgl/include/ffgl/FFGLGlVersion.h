// What a context's GL_VERSION text says of its version.
#pragma once

// Whether `version`, a GL_VERSION text ("4.5 (Core Profile) Mesa 22.3.6",
// "3.3.0 NVIDIA 535.54"), names desktop OpenGL `major`.`minor` or later. An
// OpenGL ES context ("OpenGL ES 3.2 ..."), a null text and one that names no
// version are not.
bool ffglGlVersionAtLeast(const char* version, int major, int minor);
