/*
 * Turns a Windows exception code into text: the code in hexadecimal, followed by a meaning in
 * brackets when the table has one. An unlisted code gives the number alone.
 */
#include <cstdint>
#include <cstdio>

#include "platform/CrashName.h"

namespace platform {

std::string crashName(int code) {
  struct Named {
    // Unsigned, as these codes have the top bit set and would be negative as an int: -1073741819
    // is 0xC0000005, "access violation". The cast in the loop brings the parameter to the same
    // form.
    uint32_t code;
    const char* name;
  };
  static const Named named[] = {{0xC0000005u, "access violation"},
                                {0xC000001Du, "illegal instruction"},
                                {0xC0000094u, "integer division by zero"},
                                {0xC00000FDu, "stack overflow"},
                                {0xC0000409u, "stack buffer overrun or fail-fast"},
                                {0x80000003u, "breakpoint"},
                                {0xC0000374u, "heap corruption"},
                                {0xC000008Eu, "floating-point division by zero"},
                                {0xC0000096u, "privileged instruction"},
                                {0xC0000006u, "in-page error"},
                                // Microsoft's C++ runtime raises every throw as this code.
                                {0xE06D7363u, "a C++ exception that nothing caught"}};
  char text[64];
  std::snprintf(text, sizeof text, "exception 0x%08X", static_cast<unsigned>(code));
  std::string result = text;
  for (const Named& entry : named)
    if (entry.code == static_cast<uint32_t>(code)) result += std::string(" (") + entry.name + ")";
  return result;
}

}  // namespace platform
