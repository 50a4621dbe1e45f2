// The FFGL 2 function codes by name, for messages.
#pragma once

#include <cstdint>
#include <string>

namespace validator {

// "plugMain(17, process OpenGL)"; an unknown code reads "plugMain(1234, unknown code)".
std::string describeCall(uint32_t functionCode);

}  // namespace validator
