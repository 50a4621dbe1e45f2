/*
 * Sets a driver environment variable, leaving any value already present.
 */
#include <stdlib.h>

#include "GlContext.h"

namespace host {

void setGlDriverVariable(const char* name, const char* value) { ::setenv(name, value, 0); }

}  // namespace host
