// Elsewhere than on Windows there is no debugger output: standard error.
#include <cstdio>

#include "ffgl/FFGLDebuggerOutput.h"

void writeDebuggerOutput(const char* line) {
  std::fputs(line, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
