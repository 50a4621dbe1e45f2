#include <stdlib.h>

#include "EnvironmentVariable.h"

namespace testgl {

void setEnvironmentVariable(const char* name, const char* value) { setenv(name, value, 1); }

void unsetEnvironmentVariable(const char* name) { unsetenv(name); }

}  // namespace testgl
