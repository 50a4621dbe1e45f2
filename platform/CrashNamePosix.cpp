#include <csignal>
#include <cstring>

#include "platform/CrashName.h"

namespace platform {

std::string crashName(int signal) {
  struct Named {
    int number;
    const char* name;
  };
  static const Named named[] = {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},  {SIGABRT, "SIGABRT"},
                                {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},  {SIGTRAP, "SIGTRAP"},
                                {SIGKILL, "SIGKILL"}, {SIGTERM, "SIGTERM"}};
  std::string text = "signal " + std::to_string(signal);
  for (const Named& entry : named)
    if (entry.number == signal) text = entry.name;
  if (const char* description = strsignal(signal)) text += std::string(" (") + description + ")";
  return text;
}

}  // namespace platform
