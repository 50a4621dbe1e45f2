// The GL driver under wine reads the environment wine started with: nothing to
// set from inside (GlContext.h).
#include "GlContext.h"

namespace host {

void setGlDriverVariable(const char*, const char*) {}

}  // namespace host
