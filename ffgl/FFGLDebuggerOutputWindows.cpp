/*
 * Passes the line to the Windows debugger output exactly as given.
 */
#include <windows.h>

#include "FFGLDebuggerOutput.h"

void writeDebuggerOutput(const char* line) { OutputDebugStringA(line); }
