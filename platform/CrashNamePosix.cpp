/*
 * Turns a signal number into readable text: the constant's name when the table has it, then the C
 * library's description in brackets, then a remark for the signals that stop a process.
 */
#include <csignal>
#include <cstring>

#include "platform/CrashName.h"

namespace platform {

std::string crashName(int signal) {
  struct Named {
    int number;
    const char* name;
  };
  static const Named named[] = {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGABRT, "SIGABRT"},
                                {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},   {SIGTRAP, "SIGTRAP"},
                                {SIGKILL, "SIGKILL"}, {SIGTERM, "SIGTERM"}, {SIGSTOP, "SIGSTOP"},
                                {SIGTSTP, "SIGTSTP"}, {SIGTTIN, "SIGTTIN"}, {SIGTTOU, "SIGTTOU"}};
  // Stays for a number outside the table, so 64 gives a text that begins with "signal 64".
  std::string text = "signal " + std::to_string(signal);
  for (const Named& entry : named)
    if (entry.number == signal) text = entry.name;
  if (const char* description = strsignal(signal)) text += std::string(" (") + description + ")";
  // A stop signal does not end a process: it waits, frozen, for one that never comes.
  if (signal == SIGSTOP || signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU)
    text += ": the process stopped itself, and was ended";
  return text;
}

}  // namespace platform
