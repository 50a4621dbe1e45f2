// The GL driver on Windows (GlContext.h): nothing to pin, nothing to set.
#include "host/GlContext.h"

namespace host {

// Windows keeps the ICD that opengl32 loads for as long as the process lives.
void pinGlDriverLibraries() {}

// The GL driver under wine reads the environment wine started with: nothing to
// set from inside.
void setGlDriverVariable(const char*, const char*) {}

}  // namespace host
