/*
 * Passes each line to the Windows debugger without adding a newline.
 */
#include <windows.h>

#include "DebuggerOutput.h"

void writeDebuggerOutput(const char* line) { OutputDebugStringA(line); }
