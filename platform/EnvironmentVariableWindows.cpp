#include <stdlib.h>

#include "platform/EnvironmentVariable.h"

namespace platform {

// The C runtime's table is the one that getenv reads, in the program and in
// every DLL that shares its msvcrt.
void setEnvironmentVariable(const char* name, const char* value) { _putenv_s(name, value); }

void unsetEnvironmentVariable(const char* name) {
  _putenv_s(name, "");  // an empty value removes the variable
}

}  // namespace platform
