#include "platform/ConsoleText.h"

namespace platform {

// A terminal shows the bytes it gets.
void showUtf8OnTheConsole() {}

}  // namespace platform
