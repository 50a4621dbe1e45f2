// The platform's sink for diagnostic lines.
#pragma once

// Hands one zero-terminated line to the debugger output (Windows) or to
// standard error followed by a line break (elsewhere, which has no debugger output).
void writeDebuggerOutput(const char* line);
