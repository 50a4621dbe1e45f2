// The FFGL 2 function codes by name, for messages, and which of them a
// plug-in is expected to serve.
#pragma once

#include <cstdint>
#include <string>

namespace validator {

// "plugMain(17, process OpenGL)"; an unknown code reads "plugMain(1234, unknown code)".
std::string describeCall(uint32_t functionCode);

// Whether the code is part of the FFGL 2 interface at all.
bool isKnownFunctionCode(uint32_t functionCode);

}  // namespace validator
