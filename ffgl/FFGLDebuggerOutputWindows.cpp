/*
 * Hands the line to the Windows debugger output, adding no line break.
 */
#include <windows.h>

#include "ffgl/FFGLDebuggerOutput.h"

void writeDebuggerOutput(const char* line) { OutputDebugStringA(line); }
