#include "EnvironmentVariable.h"

#include <cstdlib>

namespace testgl {

// On Windows the C runtime's table is the one that getenv reads, in the
// program and in every DLL that shares its msvcrt.
void setEnvironmentVariable(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

void unsetEnvironmentVariable(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");  // an empty value removes the variable
#else
  unsetenv(name);
#endif
}

}  // namespace testgl
