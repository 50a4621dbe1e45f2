/*
 * Writes diagnostic lines to the platform's sink; the standard error branch flushes after each
 * line.
 */
#include "FFGLDebuggerOutput.h"

#ifdef _WIN32
#include <windows.h>

void writeDebuggerOutput(const char* line) { OutputDebugStringA(line); }

#else
#include <cstdio>

void writeDebuggerOutput(const char* line) {
  std::fputs(line, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
#endif
