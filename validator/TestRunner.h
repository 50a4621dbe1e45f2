// The child's side of a test: runs the body in this process and reports
// through the writer.
#pragma once

#include <cstdint>

#include "ResultChannel.h"
#include "TestCase.h"
#include "ValidatorSettings.h"

namespace validator {

void runTestInThisProcess(const TestCase& test, const ValidatorSettings& settings, uint64_t seed,
                          ResultWriter& writer);

}  // namespace validator
