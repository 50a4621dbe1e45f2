// The run as a JSON document, for tools and CI.
#pragma once

#include <string>

#include "validator/Validation.h"
#include "validator/ValidatorSettings.h"

namespace validator {

std::string formatJsonReport(const ValidationReport& report, const ValidatorSettings& settings);

}  // namespace validator
