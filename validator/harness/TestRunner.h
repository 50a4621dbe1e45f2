// The child's side of a test: runs the body in this process, reports through
// the writer and ends the process. The plug-in, the GL context and the driver
// stay loaded to the end, so that a leak checker run at exit names their code.
#pragma once

#include <cstdint>
#include <string>

#include "validator/ResultChannel.h"
#include "validator/TestCase.h"
#include "validator/ValidatorSettings.h"

namespace validator {

// The launcher's line when the tool is interrupted while `test` runs.
std::string interruptedLine(const TestCase& test);

[[noreturn]] void runTestAndExit(const TestCase& test, const ValidatorSettings& settings, uint64_t seed,
                                 ResultWriter& writer);

}  // namespace validator
