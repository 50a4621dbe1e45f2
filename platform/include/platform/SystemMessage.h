// Windows only: the system's text for an error code (GetLastError), on one
// line and with the code: "The system cannot find the file specified (error 2)".
#pragma once

#include <string>

namespace platform {

std::string systemMessage(unsigned long code);

}  // namespace platform
