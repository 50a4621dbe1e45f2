/*
 * Changes the process's own environment; setting a variable replaces any value it had.
 */
#include <stdlib.h>

#include "platform/EnvironmentVariable.h"

namespace platform {

void setEnvironmentVariable(const char* name, const char* value) { setenv(name, value, 1); }

void unsetEnvironmentVariable(const char* name) { unsetenv(name); }

}  // namespace platform
