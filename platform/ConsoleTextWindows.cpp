#include <windows.h>

#include "platform/ConsoleText.h"

namespace platform {

void showUtf8OnTheConsole() {
  // Nothing changes when the output is a pipe or a file: they get the bytes.
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
}

}  // namespace platform
