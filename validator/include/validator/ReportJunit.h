// The run as JUnit XML, which CI test reporters read: one test case per
// check and repetition, in a suite for each class of test: the contract, the
// hostile-host checks and the findings.
#pragma once

#include <string>

#include "validator/Validation.h"
#include "validator/ValidatorSettings.h"

namespace validator {

std::string formatJunitReport(const ValidationReport& report, const ValidatorSettings& settings);

// `text` as XML character data or attribute value: markup escaped, bytes that
// are not UTF-8 and characters XML cannot hold replaced by U+FFFD.
std::string xmlEscaped(const std::string& text);

}  // namespace validator
