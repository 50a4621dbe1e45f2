// The run as a person reads it on a terminal.
#pragma once

#include <string>

#include "Validation.h"
#include "ValidatorSettings.h"

namespace validator {

std::string formatHeader(const ValidatorSettings& settings, size_t testCount);
// One line for a pass; for a failure its problems, its seed, the command that
// reproduces it and the end of what the test process wrote.
std::string formatResult(const TestResult& result, const ValidatorSettings& settings);
std::string formatFigureTable(const ValidationReport& report);
// "N passed, M failed", alone on its line.
std::string formatSummary(const ValidationReport& report);

}  // namespace validator
