// The GLSL texts of the picture, built into the library from shaders/.
#pragma once

namespace plugin {

extern const char* const vertexShaderSource;
extern const char* const fragmentShaderSource;
// The fragment text with EVALUATE_EVERY_LAYER defined: no cull (tests only).
extern const char* const referenceFragmentShaderSource;
// The background alone, drawn where no shape can reach.
extern const char* const backgroundFragmentShaderSource;

}  // namespace plugin
