// Windows keeps the ICD that opengl32 loads for as long as the process lives.
#include "GlContext.h"

namespace host {

void pinGlDriverLibraries() {}

}  // namespace host
