/*
 * Formats a printf-style message for the debugger output; vsnprintf cuts it to 1023 characters and
 * ends it with a null.
 */
#include <cstdarg>
#include <cstdio>

#include "ffgl/FFGLDebuggerOutput.h"
#include "plugin/TessaloquinV4.h"

namespace plugin {

void TessaloquinV4::debugLog(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  writeDebuggerOutput(line);
}

}  // namespace plugin
